// Writes the seed inputs of the scaler tree fuzz target, made by the object writer:
//   scalerTreeSeeds <directory>
// Each seed is a stored scaler handle: a tree of every computing scaler class over leaves of
// every raw type, the digital scalers, and an empty handle.
#include "beck/tMemoryObjectWriter.h"
#include "registry/tLibraryFrame.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;

// Writes the bytes in binary mode so that no byte is translated. An existing file is replaced, and
// the directory must already exist because fopen makes none.
bool save(const std::string& path, const std::vector<u8>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "scalerTreeSeeds: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the condition so that the file is closed even after a short write.
    // The result of fclose counts too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// The status arrives by reference, so it already holds the outcome of the factory calls made in
// the argument list. The name becomes the file name, which scalingPrimitiveSettingsSeeds reuses
// for its own output; it must stay clear of everyFamily and emptyMiddle there.
bool writeSeed(const std::string& directory, const char* name, iScaler* scaler, tStatus2& status)
{
    const tScaler handle(scaler, status);
    nBECK100::tMemoryObjectWriter writer;
    // Only an error is carried over as the starting code; a warning, being positive, starts as 0
    // and does not by itself refuse the seed.
    i32 code = status.getCode() < 0 ? status.getCode() : 0;
    handle.writeExternal(writer, code);
    if (code != 0) {
        std::fprintf(stderr, "scalerTreeSeeds: %s was not made (%d)\n", name, code);
        return false;
    }
    return save(directory + "/" + name, writer.getBytes());
}

bool writeSeeds(const std::string& directory)
{
    using F = tScalerFactory;
    // All factory calls and seeds share this status and nothing here resets it, so an error from
    // one tree can also refuse the seeds after it.
    tStatus2 s;
    bool ok = true;
    auto in = [&s](tDataType type, u32 buffer, u32 offset) {
        return F::createInputFormatChangingScaler(type, buffer, offset, 1, s);
    };
    auto out = [&s](tDataType type, u32 buffer, u32 offset) {
        return F::createOutputFormatChangingScaler(type, buffer, offset, 0, s);
    };
    // writeSeed stands left of && so that it runs even when an earlier seed failed; ok keeps the
    // failure.
    ok = writeSeed(directory, "inputLinear",
                   F::createInputLinearScaler(0.5, -3, in(kDataTypeI16, 0, 2), s), s) &&
         ok;
    ok = writeSeed(directory, "outputLinear",
                   F::createOutputLinearScaler(100, 5, out(kDataTypeU16, 1, 4), s), s) &&
         ok;
    ok = writeSeed(directory, "inputPolynomial",
                   F::createInputPolynomialScaler({1, 2, 3}, in(kDataTypeU8, 0, 0), s), s) &&
         ok;
    ok = writeSeed(directory, "outputPolynomial",
                   F::createOutputPolynomialScaler({-1, 0.5}, out(kDataTypeI32, 0, 8), s), s) &&
         ok;
    // The leaf's four bytes start at offset 12 and end at 15, so they just fit the fuzz target's
    // narrow stride of 16.
    ok = writeSeed(directory, "inputTable",
                   F::createInputTableScaler({0, 10, 20}, {1, -1, 5}, in(kDataTypeU32, 1, 12), s),
                   s) &&
         ok;
    ok = writeSeed(directory, "outputTable",
                   F::createOutputTableScaler({5, 0, -5}, {100, 0, 7}, out(kDataTypeI8, 1, 3), s),
                   s) &&
         ok;
    // A nested tree: one operand is a leaf on buffer 0, the other subtracts two leaves of
    // different widths on buffer 1.
    ok = writeSeed(directory, "adding",
                   F::createInputAddingScaler(in(kDataTypeI16, 0, 0),
                                              F::createInputSubtractingScaler(
                                                  in(kDataTypeU8, 1, 1), in(kDataTypeI32, 1, 4), s),
                                              s),
                   s) &&
         ok;
    ok = writeSeed(
             directory, "limitVerifying",
             F::createOutputLimitVerifyingScaler(
                 -10, 10, -5, 5,
                 F::createOutputTableScaler({-10, 10}, {0, 65535}, out(kDataTypeU16, 0, 6), s), s),
             s) &&
         ok;
    // The fused scalers take raw type, buffer and offset themselves, so no separate leaf is built.
    ok = writeSeed(directory, "fusedLinear",
                   F::createOutputFormatChangingLinearScaler(kDataTypeI16, 1, 2, 1, 3276.7, 0, s),
                   s) &&
         ok;
    ok = writeSeed(directory, "fusedPolynomial",
                   F::createInputFormatChangingPolynomialScaler(kDataTypeI8, 0, 5, 0, {0, 1, 1}, s),
                   s) &&
         ok;
    ok = writeSeed(directory, "inputDigital",
                   F::createInputDigitalScaler(0, 2, {0, 1, 2, 9, 17}, {0, 1, 2}, 1, s), s) &&
         ok;
    ok = writeSeed(directory, "inputDigitalStraight",
                   F::createInputDigitalScaler(0, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {0}, 0, s), s) &&
         ok;
    ok = writeSeed(directory, "outputDigital",
                   F::createOutputDigitalScaler(1, 4, {3, 5, 12}, {1, 0}, 0, s), s) &&
         ok;
    // A null scaler gives a handle that is still stored, so the target also gets input for its
    // early return on empty handles.
    ok = writeSeed(directory, "empty", nullptr, s) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scalerTreeSeeds <directory>\n");
        return 2;
    }
    if (tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) != 1)
        return 1;
    const bool ok = writeSeeds(argv[1]);
    // By now writeSeeds has returned and its handles are destroyed, so none outlives the detach.
    // The result is kept in ok so that detaching also follows a failure.
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    return ok ? 0 : 1;
}
