// The JSON task-file reader on arbitrary text: it never crashes, and a task it accepts writes a
// JSON form that reads back into the same stored form byte for byte and writes the same text.
#include "beck/tMemoryObjectWriter.h"
#include "cairn/tTask.h"
#include "registry/tLibraryFrame.h"
#include "taskfile/tTaskFile.h"
#include "wold/lib/libraries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<u8> storedForm(const nGILL100::tTask& task)
{
    nBECK100::tMemoryObjectWriter writer;
    tStatus2 status;
    task.writePrimitives(writer, status);
    check(status.isNotFatal());
    return writer.getBytes();
}

// The library's classes and the simulated partners', registered for the whole run.
bool loadLibraries()
{
    if (nTARN100::tLibraryFrame::entryPoint(nTARN100::tLibraryFrame::kReasonProcessAttach) != 1)
        return false;
    i32 code = 0;
    return libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = loadLibraries();
    check(loaded);
    const std::string text(reinterpret_cast<const char*>(data), size);
    tStatus2 status;
    nGILL100::tTask task(status);
    std::string message;
    tTaskFile::fromJson(text, "fuzz.json", task, message, status);
    if (status.isFatal()) {
        // Refused: with a message, and nothing kept.
        check(!message.empty() && task.getPrimitiveCount() == 0);
        return 0;
    }
    const std::string written = tTaskFile::toJson(task, "fuzz.json", message, status);
    if (status.isFatal())
        return 0; // a string that JSON cannot hold (not UTF-8) is refused, never mangled
    nGILL100::tTask back(status);
    tTaskFile::fromJson(written, "written.json", back, message, status);
    check(status.isNotFatal());
    check(storedForm(back) == storedForm(task));
    check(tTaskFile::toJson(back, "written.json", message, status) == written);
    return 0;
}
