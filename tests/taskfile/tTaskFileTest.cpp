// The libraries the task file tests need, and their shared helpers.
#include "tTaskFileTest.h"

#include "beck/tMemoryObjectWriter.h"
#include "support/tLoadedLibrary.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace nTaskFileTest {

namespace {

// The simulated partners' library, loaded through the platform loader like any component.
class tSimulatorLibrary : public ::testing::Environment
{
public:
    void SetUp() override
    {
        i32 code = 0;
        _library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code);
        // A failed load prints the loader's code, and TearDown hands back the pointer kept here.
        ASSERT_NE(_library, nullptr) << code;
    }
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
        std::error_code ignored;
        // The error_code overload does not throw, so files that cannot be removed do not fail the
        // run.
        std::filesystem::remove_all(scratchPath(""), ignored);
    }

private:
    iLib* _library = nullptr;
};

// Order matters: googletest sets environments up in the order they were added and tears them down
// in reverse, so the main library is loaded before the simulator and outlives it. The framework
// owns and deletes both objects.
[[maybe_unused]] const bool kLibraryInstalled = tLoadedLibrary::install();
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

} // namespace

std::vector<u8> storedForm(const nGILL100::tTask& task)
{
    nBECK100::tMemoryObjectWriter writer;
    tStatus2 status;
    task.writePrimitives(writer, status);
    // Does not stop the caller: the test is marked as failed and the bytes written so far are
    // returned.
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    return writer.getBytes();
}

std::string scratchPath(const std::string& name)
{
    // The process id keeps test programs that run at the same time out of each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tarn-taskfile-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a command reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    // A file that cannot be opened gives an empty text, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace nTaskFileTest

#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"

namespace nTaskFileTest {

namespace {

// Settings whose stored form holds lists: their tables describe the empty lists only.
bool holdsLists(const std::string& name)
{
    // Matched by full name, so a further settings class that stores lists has to be added here.
    return name == "nTARN100::tTransferStrategyPrimitiveSettings" ||
           name == "nTARN100::tScalingPrimitiveSettings";
}

} // namespace

std::vector<std::string> classesWithFieldTables()
{
    std::vector<std::string> names;
    for (u32 i = 0; i < nBECK100::tClassRegistry::getCount(); ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        if (implementation != nullptr && implementation->isCreatable() &&
            implementation->getFieldTable() != nullptr && !holdsLists(implementation->getName()))
            names.emplace_back(implementation->getName());
    }
    return names;
}

std::vector<nBECK100::tFieldValue> changedValues(const std::vector<nBECK100::tFieldValue>& values)
{
    using nBECK100::tFieldKind;
    using nBECK100::tFieldValue;
    std::vector<tFieldValue> changed;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const tFieldValue& value = values[i];
        const u64 mark = 0x5A + i; // never 0, so every field changes
        switch (value.kind) {
        case tFieldKind::kString:
            changed.push_back(tFieldValue::ofString(value.text + " changed in field " +
                                                    std::to_string(i) + ", long enough"));
            break;
        case tFieldKind::kBool:
            // A bool has only one other value, so two bool fields may end up equal.
            changed.push_back(tFieldValue::ofBool(value.bits == 0));
            break;
        case tFieldKind::kF32:
            changed.push_back(
                tFieldValue::ofF32(static_cast<f32>(value.asF64()) + 1.25f + static_cast<f32>(i)));
            break;
        case tFieldKind::kF64:
            // A third has no exact binary form, so a value narrowed to f32 on the way would not
            // compare equal.
            changed.push_back(tFieldValue::ofF64(value.asF64() + 1.0 / 3.0 + static_cast<f64>(i)));
            break;
        default: {
            const u32 width =
                nBECK100::tObjectStreamFormat::getFixedWidth(static_cast<u8>(value.kind));
            // Shifting a u64 by 64 bits is undefined, so the full width gets its mask separately.
            const u64 mask = width >= 8 ? ~u64{0} : (u64{1} << (width * 8)) - 1;
            // Worked example: an i32 of -7 in field 0 ends in 0xF9, and XOR with 0x5A makes that
            // 0xA3. Cut to 32 bits it is 0xFFFFFFA3; the top bit is set, so the upper half is
            // filled with ones and the value is -93.
            u64 bits = (value.bits ^ mark) & mask;
            if (value.isSigned() && width > 0 && width < 8 && (bits >> (width * 8 - 1)) != 0)
                bits |= ~mask; // sign-extended, as signed values are held
            changed.push_back(tFieldValue::ofUnsigned(value.kind, bits));
            break;
        }
        }
    }
    return changed;
}

} // namespace nTaskFileTest
