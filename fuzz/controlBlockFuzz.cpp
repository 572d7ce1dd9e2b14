// libFuzzer target of control parameter blocks and of what a dispatcher reads from them.
//
// The input picks a block size and then a script of reads, writes and rewinds, and of the buffer
// description that a dispatcher reads from the block (and writes back). Every step is checked
// against a model of the block kept beside it: a value that fits is read or written at the
// cursor in the host's byte order and moves it; one that does not fit raises the overrun code and
// leaves bytes and cursor as they were; nothing happens while the status already holds an error.
// Any difference aborts, as does a read or write past the block (the sanitizer's part).
#include "cairn/runtimeStatus.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "moss/tStatus2.h"
#include "tarn/streams/tBufferDescriptionBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using nGILL100::tFixedSizeControlParameterBlock;
using nTARN100::tBufferDescriptionBlock;

// Large enough for several descriptions and for sizes around them.
constexpr u32 kMaximumBlockSize = 4 * tBufferDescriptionBlock::kBytes + 7;

// The input, taken from the front; past its end every take gives zeros.
class tInput
{
public:
    tInput(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool isEmpty() const { return _position >= _size; }
    u64 take(u32 bytes)
    {
        u64 value = 0;
        for (u32 i = 0; i < bytes; ++i, ++_position)
            if (_position < _size)
                value |= static_cast<u64>(_data[_position]) << (8 * i);
        return value;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _position = 0;
};

// What the block must hold: its bytes and cursor.
struct tModel
{
    std::vector<u8> bytes;
    u32 position = 0;

    bool fits(u32 width) const { return bytes.size() - position >= width; }
    u64 read(u32 width)
    {
        u64 value = 0;
        std::memcpy(&value, bytes.data() + position, width); // host order, as the block
        position += width;
        return value;
    }
    void write(u64 value, u32 width)
    {
        std::memcpy(bytes.data() + position, &value, width);
        position += width;
    }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkSame(const tFixedSizeControlParameterBlock& block, const tModel& model)
{
    check(block.getSize() == model.bytes.size());
    check(block.getPosition() == model.position);
    if (model.bytes.empty()) {
        check(block.getBytes() == nullptr);
        return;
    }
    check(block.getBytes() != nullptr);
    check(std::memcmp(block.getBytes(), model.bytes.data(), model.bytes.size()) == 0);
}

// The status after one step: 0, or the overrun code when it did not fit.
void checkStep(const tStatus2& status, bool fitted, bool failedBefore, i32 before)
{
    if (failedBefore)
        check(status.getCode() == before);
    else if (fitted)
        check(status.getCode() == 0);
    else
        check(status.getCode() == kStatusControlBlockOverrun);
}

// The widths of the description's words in the order a dispatcher reads them.
constexpr u32 kDescriptionWidths[] = {8, 4, 4, 8, 4, 4, 8, 8, 8, 8, 4,
                                      4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
static_assert(sizeof(kDescriptionWidths) / sizeof(kDescriptionWidths[0]) ==
              tBufferDescriptionBlock::kWordCount);

void descriptionWords(const tBufferDescriptionBlock& d,
                      u64 (&words)[tBufferDescriptionBlock::kWordCount])
{
    const u64 all[] = {d.streamLockHandleAddress,
                       d.dispatcherArgument0,
                       d.dispatcherArgument1,
                       d.bufferAddress,
                       d.bufferBytes,
                       d.sampleBytes,
                       d.busyCellAAddress,
                       d.busyCellBAddress,
                       d.readPositionAddress,
                       d.writePositionAddress,
                       d.updatesOwnPosition,
                       d.word12,
                       d.protectUnread,
                       d.word14,
                       d.word15,
                       d.word16,
                       d.word17,
                       d.word18,
                       d.word19,
                       d.word20,
                       d.word21,
                       d.word22};
    static_assert(sizeof(all) / sizeof(all[0]) == tBufferDescriptionBlock::kWordCount);
    std::memcpy(words, all, sizeof(all));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tInput input(data, size);
    const u32 blockSize = static_cast<u32>(input.take(2) % (kMaximumBlockSize + 1));
    tStatus2 creation;
    tFixedSizeControlParameterBlock block(blockSize, creation);
    tModel model;
    if (creation.isFatal())
        check(block.getSize() == 0); // no memory: an empty block
    else
        model.bytes.assign(blockSize, 0);
    checkSame(block, model);

    tBufferDescriptionBlock description; // the last one read, written back by step 7
    for (int steps = 0; steps < 256 && !input.isEmpty(); ++steps) {
        const u8 op = static_cast<u8>(input.take(1));
        // Bit 3: the step runs on a status that already holds an error.
        const bool failedBefore = (op & 0x08) != 0;
        tStatus2 status;
        if (failedBefore)
            status.raise(-50001, "fuzz", __FILE__, __LINE__);
        const i32 before = status.getCode();
        switch (op & 0x07) {
        case 0:
        case 1: {
            const u32 width = (op & 0x07) == 0 ? 4 : 8;
            const bool fitted = !failedBefore && model.fits(width);
            const u64 expected = fitted ? model.read(width) : 0;
            const u64 got = width == 4 ? block.readU32(status) : block.readU64(status);
            check(got == expected);
            checkStep(status, fitted, failedBefore, before);
            break;
        }
        case 2:
        case 3: {
            const u32 width = (op & 0x07) == 2 ? 4 : 8;
            const u64 value = input.take(width);
            const bool fitted = !failedBefore && model.fits(width);
            if (fitted)
                model.write(value, width);
            if (width == 4)
                block.writeU32(static_cast<u32>(value), status);
            else
                block.writeU64(value, status);
            checkStep(status, fitted, failedBefore, before);
            break;
        }
        case 4:
            block.rewind();
            model.position = 0;
            break;
        case 5: {
            // The dispatcher's side: every word in order; after the first that does not fit,
            // the rest read as 0 and the cursor stays after the last that did.
            tBufferDescriptionBlock read;
            read.read(block, status);
            u64 got[tBufferDescriptionBlock::kWordCount];
            descriptionWords(read, got);
            bool fitting = !failedBefore;
            for (u32 i = 0; i < tBufferDescriptionBlock::kWordCount; ++i) {
                fitting = fitting && model.fits(kDescriptionWidths[i]);
                check(got[i] == (fitting ? model.read(kDescriptionWidths[i]) : 0));
            }
            checkStep(status, fitting, failedBefore, before);
            if (fitting)
                description = read;
            break;
        }
        case 6: {
            // The stream's side: writes the description as far as it fits.
            description.write(block, status);
            u64 words[tBufferDescriptionBlock::kWordCount];
            descriptionWords(description, words);
            bool fitting = !failedBefore;
            for (u32 i = 0; i < tBufferDescriptionBlock::kWordCount; ++i) {
                fitting = fitting && model.fits(kDescriptionWidths[i]);
                if (fitting)
                    model.write(words[i], kDescriptionWidths[i]);
            }
            checkStep(status, fitting, failedBefore, before);
            break;
        }
        default: {
            // A description written and read back through a block of its own size is the same.
            tStatus2 local;
            tFixedSizeControlParameterBlock own(tBufferDescriptionBlock::kBytes, local);
            if (local.isFatal())
                break;
            description.write(own, local);
            check(!local.isFatal() && own.getPosition() == tBufferDescriptionBlock::kBytes);
            own.rewind();
            tBufferDescriptionBlock again;
            again.read(own, local);
            check(!local.isFatal());
            u64 a[tBufferDescriptionBlock::kWordCount];
            u64 b[tBufferDescriptionBlock::kWordCount];
            descriptionWords(description, a);
            descriptionWords(again, b);
            check(std::memcmp(a, b, sizeof(a)) == 0);
            break;
        }
        }
        checkSame(block, model);
    }
    return 0;
}
