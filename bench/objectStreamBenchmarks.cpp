// CRC-32C over 64 KiB (the piece a file is checked in) by table and by the processor's
// instruction; and reading a stream of many values from memory (the baseline) and from a saved
// file, which adds the trailer check and the window.
#include "beck/tCrc32c.h"
#include "beck/tFileObjectReader.h"
#include "beck/tFileObjectWriter.h"
#include "beck/tMemoryObjectReader.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nBECK100;

constexpr std::size_t kPiece = 64 * 1024;
constexpr u32 kValues = 100000; // u64 and string pairs

std::vector<u8> pieceOfBytes()
{
    std::vector<u8> bytes(kPiece);
    // The cast keeps the low byte: i = 0, 1, 2 give 7, 138 and 13 (269 - 256). As 131 is odd, all
    // 256 byte values occur before the sequence repeats.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<u8>(i * 131 + 7);
    return bytes;
}

void crcByTable(benchmark::State& state)
{
    const std::vector<u8> bytes = pieceOfBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(tCrc32c::extendByTable(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(crcByTable);

void crcByInstruction(benchmark::State& state)
{
    // Without the instruction the run is reported as skipped, so that no figure for another path
    // appears under this name.
    if (!tCrc32c::usesInstruction()) {
        state.SkipWithError("no CRC instruction on this processor");
        return;
    }
    const std::vector<u8> bytes = pieceOfBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(tCrc32c::compute(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(crcByInstruction);

// The stream of kValues pairs, in memory and as a saved file (removed at exit).
struct tStored
{
    std::vector<u8> stream;
    std::string path;
    tStored()
    {
        // TMPDIR wins over /tmp when it is set, and the process ID in the name keeps two runs at
        // the same time from overwriting each other's file.
        const char* directory = std::getenv("TMPDIR");
        path = std::string(directory != nullptr ? directory : "/tmp") + "/tarn-bench-" +
               std::to_string(::getpid()) + ".bin";
        tFileObjectWriter writer(path.c_str());
        i32 status = 0;
        for (u32 i = 0; i < kValues; ++i) {
            writer.writeU64(i, status);
            writer.writeString("value", status);
        }
        // One status goes through all the writes and the save and is checked here once; a negative
        // value means failure.
        writer.save(status);
        if (status < 0)
            std::abort();
        stream = writer.getBytes();
    }
    ~tStored() { std::remove(path.c_str()); }
};

const tStored& stored()
{
    // Built at the first call, so whichever read benchmark runs first pays for the writing, before
    // its timed loop. Destruction at exit removes the file.
    static const tStored instance;
    return instance;
}

template <class tReader>
void readAll(tReader& reader, benchmark::State& state)
{
    i32 status = 0;
    u64 sum = 0;
    // The reads must follow the order of the writes, number then string. The sum keeps the values
    // in use; it comes to 4999950000 + 500000, more than 32 bits hold.
    for (u32 i = 0; i < kValues; ++i) {
        sum += reader.readU64(status);
        sum += reader.readString(status).size();
    }
    if (status < 0)
        state.SkipWithError("the stream did not read");
    benchmark::DoNotOptimize(sum);
}

void readFromMemory(benchmark::State& state)
{
    const tStored& s = stored();
    for (auto _ : state) {
        tMemoryObjectReader reader(s.stream.data(), s.stream.size());
        readAll(reader, state);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.stream.size()));
}
BENCHMARK(readFromMemory)->Unit(benchmark::kMillisecond);

void readFromFile(benchmark::State& state)
{
    const tStored& s = stored();
    for (auto _ : state) {
        // Constructed inside the timed loop, because a pass leaves the reader at the end and
        // because the cost of opening the file belongs to the figure.
        tFileObjectReader reader(s.path.c_str());
        readAll(reader, state);
    }
    // Counts the bytes of the in-memory stream, as readFromMemory does, so that the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.stream.size()));
}
BENCHMARK(readFromFile)->Unit(benchmark::kMillisecond);

} // namespace
