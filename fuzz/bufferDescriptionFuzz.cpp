// libFuzzer target of the buffer description a dispatcher reads: the first four bytes are the
// record size the dispatcher expects, the rest (in whole u32 words) is the control block. The
// description must be taken only when it is complete and usable, refused with an error
// otherwise, and what was taken must write back to the very bytes it was read from.
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "tarn/streams/tBufferDescriptionBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using nTARN100::tBufferDescriptionBlock;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

u32 wordAt(const uint8_t* data)
{
    u32 word = 0;
    std::memcpy(&word, data, sizeof word);
    return word;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    const u32 recordBytes = wordAt(data);
    const u32 blockBytes = static_cast<u32>((size - 4) / 4 * 4);
    tStatus2 status;
    nGILL100::tFixedSizeControlParameterBlock block(blockBytes, status);
    check(status.getCode() == 0);
    for (u32 at = 0; at < blockBytes; at += 4)
        block.writeU32(wordAt(data + 4 + at), status);
    check(status.getCode() == 0);

    tBufferDescriptionBlock description;
    const bool taken = description.take(block, recordBytes, status);
    if (!taken) {
        check(status.isFatal());
        return 0;
    }
    check(status.isNotFatal());
    check(blockBytes >= tBufferDescriptionBlock::kBytes);
    check(recordBytes != 0 && description.sampleBytes == recordBytes);
    check(description.bufferBytes >= recordBytes && description.bufferAddress != 0);
    check(tBufferDescriptionBlock::isCellAddress(description.busyCellAAddress));
    check(tBufferDescriptionBlock::isCellAddress(description.busyCellBAddress));
    check(description.readPositionAddress != 0 && description.writePositionAddress != 0);

    // Written back, the description is the bytes it came from; read again, the same words.
    tStatus2 writeStatus;
    nGILL100::tFixedSizeControlParameterBlock copy(tBufferDescriptionBlock::kBytes, writeStatus);
    description.write(copy, writeStatus);
    check(writeStatus.getCode() == 0);
    check(std::memcmp(copy.getBytes(), block.getBytes(), tBufferDescriptionBlock::kBytes) == 0);
    tBufferDescriptionBlock again;
    check(again.take(copy, recordBytes, writeStatus));
    check(std::memcmp(&again, &description, sizeof description) == 0);
    return 0;
}
