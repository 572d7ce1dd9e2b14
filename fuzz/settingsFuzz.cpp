// One libFuzzer target per stored settings or value class (chosen by TARN_SETTINGS_FUZZ_CLASS):
// reads the input as the class's stored form and as a stored object, and checks that a failed
// read leaves the object as it was and that what was read stores and reads back unchanged.
#include "settingsFuzzSubjects.h"

#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObject.h"
#include "registry/tLibraryFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace nTARN100;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The stored form stands for the whole object; unlike field comparisons it treats a stored NaN
// as equal to itself.
template <class T>
std::vector<u8> storedForm(const T& object)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    object.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

template <class T>
void fuzzStoredForm(const u8* data, std::size_t size)
{
    T target;
    fuzz::tSubject<T>::makeSample(target);
    const std::vector<u8> before = storedForm(target);

    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    target.readExternal(reader, code);
    const std::vector<u8> after = storedForm(target);
    if (code < 0) {
        check(after == before);
        return;
    }
    T again;
    nBECK100::tMemoryObjectReader rereader(after.data(), after.size());
    i32 againCode = 0;
    again.readExternal(rereader, againCode);
    check(againCode == 0);
    check(storedForm(again) == after);
}

template <class T>
void fuzzStoredObject(const u8* data, std::size_t size)
{
    if constexpr (fuzz::tSubject<T>::kBrokerClass) {
        nBECK100::tMemoryObjectReader reader(data, size);
        i32 code = 0;
        nBECK100::tObject* object = reader.readObject(code);
        check(code >= 0 || object == nullptr);
        if (object != nullptr) {
            i32 deleteCode = 0;
            object->getClass(deleteCode).deleteInstance(object, deleteCode);
        }
    }
}

#if TARN_SETTINGS_FUZZ_CLASS == 0
using tFuzzed = tBufferInputStreamUserModeSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 1
using tFuzzed = tBufferOutputStreamUserModeSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 2
using tFuzzed = tBufferInputStreamKernelModeSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 3
using tFuzzed = tBufferOutputStreamKernelModeSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 4
using tFuzzed = tDigitalDataSpecification;
#elif TARN_SETTINGS_FUZZ_CLASS == 5
using tFuzzed = tTerminalSpecifier;
#elif TARN_SETTINGS_FUZZ_CLASS == 6
using tFuzzed = tCompositeMemBlockReferencePrimitiveSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 7
using tFuzzed = tSharedMemBlockReferencePrimitiveSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 8
using tFuzzed = tSharedBufferPositionPrimitiveSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 9
using tFuzzed = tBufferReaderPrimitiveSettings;
#elif TARN_SETTINGS_FUZZ_CLASS == 10
using tFuzzed = tBufferWriterPrimitiveSettings;
#else
#error "TARN_SETTINGS_FUZZ_CLASS names no class"
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The classes must be registered for stored objects to be created by name.
    static const bool loaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    check(loaded);
    fuzzStoredForm<tFuzzed>(data, size);
    fuzzStoredObject<tFuzzed>(data, size);
    return 0;
}
