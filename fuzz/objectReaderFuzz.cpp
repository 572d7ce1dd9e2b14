// libFuzzer target: arbitrary bytes read as a stream of objects, then printed as a tree.
//
// Whatever the bytes, reading and printing must end with a status, never a crash, leak, hang or
// huge allocation. An object that was read must store again and read back from its new stream
// without error: a reader that accepts what the writer cannot reproduce is a fault as well.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamPrinter.h"
#include "fuzzClasses.h"
#include "tFuzzRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (nFuzz::registerFuzzClasses() < 0)
        std::abort();

    nBECK100::tMemoryObjectReader reader(data, size);
    i32 status = 0;
    for (int i = 0; i < kMaximumTopLevelValues && status >= 0 && reader.getRemainingBytes() > 0;
         ++i) {
        nBECK100::tObject* object = reader.readObject(status);
        if (status >= 0)
            checkRewrite(object);
        else if (object != nullptr)
            std::abort(); // an error must not hand out an object
        nFuzz::deleteObject(object);
    }

    std::string printed;
    i32 printStatus = 0;
    nBECK100::tObjectStreamPrinter(data, size).print(printed, printStatus);
    return 0;
}
