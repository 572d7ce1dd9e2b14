// Writes the seed inputs of the settings fuzz targets, made by the object writer:
//   settingsSeeds <directory>
// For each target <name>Fuzz, <directory>/<name>/ gets the stored form of a default object and
// of a sample whose every field differs from its default, and, for broker classes, both stored
// as objects.
#include "settingsFuzzSubjects.h"

#include "beck/tMemoryObjectWriter.h"
#include "registry/tLibraryFrame.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace nTARN100;

// Turns settings objects into files by passing bytes from an in-memory object writer to stdio. The
// library is attached first, then each class gets a folder holding its default and sample seeds,
// and the library is detached after the last write. Success travels back as a bool that main turns
// into the exit code. A failure does not stop the remaining classes, so one run writes as many
// seeds as it can.
bool save(const std::string& path, const std::vector<u8>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "settingsSeeds: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first so that it happens even after a short write. Its result counts too,
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Saves the bare fields under the given name and, for a broker class, the whole object under that
// name plus "-object", for example "sample" and "sample-object".
template <class T>
bool writeSeed(const std::string& folder, const char* name, const T& object)
{
    nBECK100::tMemoryObjectWriter form;
    i32 code = 0;
    object.writeExternal(form, code);
    // A nonzero code, warnings included, skips the save and makes the seed count as failed.
    bool ok = code == 0 && save(folder + "/" + name, form.getBytes());
    if constexpr (fuzz::tSubject<T>::kBrokerClass) {
        nBECK100::tMemoryObjectWriter stored;
        stored.writeObject(&object, code);
        // The earlier result is tested last, so a failed save of the first file does not keep the
        // second from being tried.
        ok = code == 0 && save(folder + "/" + name + "-object", stored.getBytes()) && ok;
    }
    return ok;
}

template <class T>
bool writeSeeds(const std::string& directory, const char* stem)
{
    const std::string folder = directory + "/" + stem;
    // The result is not needed: an existing folder is fine on a rerun, and a folder that could not
    // be made shows up when save fails to open its file. Only the last path level is created, so
    // the given directory must exist.
    mkdir(folder.c_str(), 0755);
    T sample;
    fuzz::tSubject<T>::makeSample(sample);
    // Kept in a variable so that the sample is still written when the default fails.
    const bool defaultWritten = writeSeed(folder, "default", T());
    return writeSeed(folder, "sample", sample) && defaultWritten;
}

} // namespace

// Exits with 2 for wrong usage, 1 when the library does not attach or a seed fails, and 0
// otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settingsSeeds <directory>\n");
        return 2;
    }
    if (tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) != 1)
        return 1;
    const std::string directory = argv[1];
    bool ok = writeSeeds<tBufferInputStreamUserModeSettings>(directory, "settingsInputUserMode");
    // With ok on the right, the call runs even after a failure, and one false result keeps ok
    // false to the end.
    ok = writeSeeds<tBufferOutputStreamUserModeSettings>(directory, "settingsOutputUserMode") && ok;
    ok = writeSeeds<tBufferInputStreamKernelModeSettings>(directory, "settingsInputKernelMode") &&
         ok;
    ok = writeSeeds<tBufferOutputStreamKernelModeSettings>(directory, "settingsOutputKernelMode") &&
         ok;
    ok = writeSeeds<tDigitalDataSpecification>(directory, "digitalDataSpecification") && ok;
    ok = writeSeeds<tTerminalSpecifier>(directory, "terminalSpecifier") && ok;
    ok = writeSeeds<tCompositeMemBlockReferencePrimitiveSettings>(directory,
                                                                  "sharedCompositeMemory") &&
         ok;
    ok = writeSeeds<tSharedMemBlockReferencePrimitiveSettings>(directory, "sharedMemory") && ok;
    ok = writeSeeds<tSharedBufferPositionPrimitiveSettings>(directory, "sharedPosition") && ok;
    ok = writeSeeds<tBufferReaderPrimitiveSettings>(directory, "bufferReaderPrimitive") && ok;
    ok = writeSeeds<tBufferWriterPrimitiveSettings>(directory, "bufferWriterPrimitive") && ok;
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    return ok ? 0 : 1;
}
