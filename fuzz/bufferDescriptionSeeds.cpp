// Writes the seeds of bufferDescriptionFuzz into the folder given as the only argument: a
// description as a stream hands it over, and ones a dispatcher must refuse.
#include "tarn/streams/tBufferDescriptionBlock.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nTARN100::tBufferDescriptionBlock;

// Builds one complete buffer description and varies it, one fault at a time, into the refused
// cases. Each seed is the expected record size in four bytes followed by the description's raw
// bytes, the layout the fuzz target splits its input into. The addresses are plain numbers that
// are copied and never followed here.
constexpr u32 kRecordBytes = 16;

tBufferDescriptionBlock usable()
{
    tBufferDescriptionBlock description;
    description.streamLockHandleAddress = 0x7f0000001000ull;
    description.bufferAddress = 0x7f0000100000ull;
    // Room for 1000 records: 1000 * 16 = 16000 bytes.
    description.bufferBytes = 1000 * kRecordBytes;
    description.sampleBytes = kRecordBytes;
    description.busyCellAAddress = 0x7f0000002000ull;
    description.busyCellBAddress = 0x7f000000200cull;
    description.readPositionAddress = 0x7f0000003000ull;
    description.writePositionAddress = 0x7f0000003100ull;
    description.protectUnread = 1;
    description.word12 = 1;
    return description;
}

// The expected record size, then the block's bytes (the first `bytes` of the description).
bool writeSeed(const std::string& folder, const char* name, u32 recordBytes,
               const tBufferDescriptionBlock& description, std::size_t bytes)
{
    // `bytes` must not exceed the size of the description, since the copy below reads that many
    // bytes from it.
    std::vector<unsigned char> seed(4 + bytes);
    std::memcpy(seed.data(), &recordBytes, 4);
    std::memcpy(seed.data() + 4, &description, bytes);
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(seed.data(), 1, seed.size(), file) == seed.size();
    // The close comes first so that the file is closed even after a short write; a failed close
    // also fails the seed.
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t full = tBufferDescriptionBlock::kBytes;
    bool ok = writeSeed(folder, "usable", kRecordBytes, usable(), full);
    // The call stands left of && so that this seed is still written after an earlier one failed.
    ok = writeSeed(folder, "short", kRecordBytes, usable(), full - 4) && ok;
    // Expects records of 8 bytes while the description says 16.
    ok = writeSeed(folder, "otherRecordSize", 8, usable(), full) && ok;
    tBufferDescriptionBlock small = usable();
    // 15 bytes, one too few for a single record.
    small.bufferBytes = kRecordBytes - 1;
    ok = writeSeed(folder, "bufferBelowOneRecord", kRecordBytes, small, full) && ok;
    tBufferDescriptionBlock misaligned = usable();
    // Moves the address from ...200c to ...200e, which is no multiple of 4.
    misaligned.busyCellBAddress += 2;
    ok = writeSeed(folder, "misalignedBusyCell", kRecordBytes, misaligned, full) && ok;
    tBufferDescriptionBlock noPosition = usable();
    noPosition.writePositionAddress = 0;
    ok = writeSeed(folder, "noDispatcherPosition", kRecordBytes, noPosition, full) && ok;
    return ok ? 0 : 1;
}
