// libFuzzer target: arbitrary bytes read as a stream of objects, then printed as a tree; and the
// same bytes as a stored file.
//
// Whatever the bytes, reading and printing must end with a status, never a crash, leak, hang or
// huge allocation. An object that was read must store again and read back from its new stream
// without error: a reader that accepts what the writer cannot reproduce is a fault as well.
//
// As a file the bytes go through the file reader, which reads through a window of its own: a
// file without trailer must read exactly as the bytes in memory; a file with a trailer must be
// refused as damaged unless its trailer matches, and then read as its stream in memory does; any
// other bytes are no object stream.
#include "beck/tCrc32c.h"
#include "beck/tFileObjectReader.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFile.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "fuzzClasses.h"
#include "tFuzzRecord.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Enough to reach every kind of value in a short input; each object takes at least one byte.
constexpr int kMaximumTopLevelValues = 64;

void checkRewrite(const nBECK100::tObject* object)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(object, status);
    if (status < 0)
        std::abort();
    nBECK100::tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    nBECK100::tObject* again = reader.readObject(status);
    if (status < 0 || reader.getRemainingBytes() != 0 || (object != nullptr) != (again != nullptr))
        std::abort();
    nFuzz::deleteObject(again);
}

// What reading a stream's top-level objects gave: each read's status and whether it gave an
// object, then the bytes left and the stream's status.
struct tOutcome
{
    std::vector<i32> statuses;
    std::vector<bool> objects;
    u64 remaining = 0;
    i32 streamStatus = 0;
    bool operator==(const tOutcome& other) const
    {
        return statuses == other.statuses && objects == other.objects &&
               remaining == other.remaining && streamStatus == other.streamStatus;
    }
};

template <class tReader>
tOutcome readAll(tReader& reader, bool rewrite)
{
    tOutcome outcome;
    i32 status = 0;
    for (int i = 0; i < kMaximumTopLevelValues && status >= 0 && reader.getRemainingBytes() > 0;
         ++i) {
        nBECK100::tObject* object = reader.readObject(status);
        if (status >= 0 && rewrite)
            checkRewrite(object);
        else if (status < 0 && object != nullptr)
            std::abort(); // an error must not hand out an object
        outcome.statuses.push_back(status);
        outcome.objects.push_back(object != nullptr);
        nFuzz::deleteObject(object);
    }
    outcome.remaining = reader.getRemainingBytes();
    outcome.streamStatus = reader.getStreamStatus();
    return outcome;
}

// The input as a file: one memory file for the whole run, named through /proc.
const std::string& storeAsFile(const std::uint8_t* data, std::size_t size)
{
    static const int descriptor = ::memfd_create("objectReaderFuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (descriptor < 0 || ::ftruncate(descriptor, 0) != 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::pwrite(descriptor, data + done, size - done, done);
        if (written <= 0)
            std::abort();
        done += static_cast<std::size_t>(written);
    }
    return path;
}

void checkAsFile(const std::uint8_t* data, std::size_t size, const tOutcome& inMemory)
{
    using tFormat = nBECK100::tObjectStreamFormat;
    const std::string& path = storeAsFile(data, size);
    nBECK100::tFileObjectReader file(path.c_str());
    const tOutcome fromFile = readAll(file, false);

    const bool header = size >= tFormat::kHeaderSize &&
                        std::memcmp(data, tFormat::kMagic, sizeof(tFormat::kMagic)) == 0;
    const u64 version = header ? tFormat::loadLittleEndian(data + tFormat::kVersionOffset, 2) : 0;
    if (version == tFormat::kVersion) {
        if (!(fromFile == inMemory))
            std::abort();
        // The printer through the file's window prints what it prints from memory.
        nBECK100::tObjectStreamFile opened;
        i32 status = 0;
        opened.open(path.c_str(), status);
        if (status < 0)
            std::abort();
        std::string throughFile;
        std::string fromMemory;
        i32 fileStatus = 0;
        i32 memoryStatus = 0;
        nBECK100::tObjectStreamPrinter(opened, size, tFormat::kVersion)
            .print(throughFile, fileStatus);
        nBECK100::tObjectStreamPrinter(data, size).print(fromMemory, memoryStatus);
        if (fileStatus != memoryStatus || throughFile != fromMemory)
            std::abort();
        return;
    }
    if (version != tFormat::kFileVersion) {
        if (fromFile.streamStatus != kStatusStreamBadHeader || !fromFile.statuses.empty())
            std::abort();
        return;
    }
    const std::size_t streamSize = size - tFormat::kTrailerSize;
    const bool intact = size >= tFormat::kHeaderSize + tFormat::kTrailerSize &&
                        tFormat::loadLittleEndian(data + streamSize, 8) == streamSize &&
                        tFormat::loadLittleEndian(data + streamSize + 8, 4) ==
                            nBECK100::tCrc32c::compute(data, streamSize);
    if (!intact) {
        if (fromFile.streamStatus != kStatusStreamFileDamaged || !fromFile.statuses.empty())
            std::abort();
        return;
    }
    std::vector<u8> stream(data, data + streamSize);
    tFormat::storeLittleEndian(stream.data() + tFormat::kVersionOffset, tFormat::kVersion, 2);
    nBECK100::tMemoryObjectReader reader(stream.data(), stream.size());
    if (!(fromFile == readAll(reader, false)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (nFuzz::registerFuzzClasses() < 0)
        std::abort();

    nBECK100::tMemoryObjectReader reader(data, size);
    const tOutcome inMemory = readAll(reader, true);

    std::string printed;
    i32 printStatus = 0;
    nBECK100::tObjectStreamPrinter(data, size).print(printed, printStatus);

    checkAsFile(data, size, inMemory);
    return 0;
}
