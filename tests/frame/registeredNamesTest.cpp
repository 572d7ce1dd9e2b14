// The class names that the library registers at load: exactly the published list, each with the
// right kind, and never a name twice.
#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "registry/tLibraryFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using nTARN100::tLibraryFrame;

// Used both to build the expected names and to pick this library's classes out of the registry.
constexpr const char* kPrefix = "nTARN100::";

// The published names, true for the creatable ones.
std::map<std::string, bool> publishedNames()
{
    // Keyed by the full name, so an entry listed twice collapses into one and the expected total
    // of 145 is missed.
    std::map<std::string, bool> names;
    // 37 classes that are not templates; the creatable template instances are added by the loops
    // below.
    const std::vector<std::string> concrete = {
        "tBufferInputStreamUserModeSettings",
        "tBufferOutputStreamUserModeSettings",
        "tBufferInputStreamTransferStrategyPrimitiveSupervisor",
        "tBufferInputStreamUserModeSupervisor",
        "tBufferOutputStreamTransferStrategyPrimitiveSupervisor",
        "tBufferOutputStreamUserModeSupervisor",
        "tDigitalRawBufferScaler",
        "tInputAddingScaler",
        "tInputDigitalScaler",
        "tInputLinearScaler",
        "tInputPolynomialScaler",
        "tInputStreamProxy",
        "tInputStreamProxyPrimitiveSupervisor",
        "tInputStreamTransferStrategyPrimitiveSupervisor",
        "tInputSubtractingScaler",
        "tInputTableScaler",
        "tOutputDigitalScaler",
        "tOutputLimitVerifyingScaler",
        "tOutputLinearScaler",
        "tOutputPolynomialScaler",
        "tOutputStreamProxy",
        "tOutputStreamProxyPrimitiveSupervisor",
        "tOutputStreamTransferStrategyPrimitiveSupervisor",
        "tOutputTableScaler",
        "tScalingPrimitiveSettings",
        "tTransferStrategyPrimitiveSettings",
        "tBufferInputStreamKernelModeSettings",
        "tBufferOutputStreamKernelModeSettings",
        "tBufferReaderPrimitiveSettings",
        "tBufferWriterPrimitiveSettings",
        "tCompositeMemBlockReferencePrimitiveSettings",
        "tCompositeMemBlockReferencePrimitiveSupervisor",
        "tUserKernelProxyPrimitiveSettings",
        "tSharedBufferPositionPrimitiveSettings",
        "tSharedBufferPositionPrimitiveSupervisor",
        "tSharedMemBlockReferencePrimitiveSettings",
        "tSharedMemBlockReferencePrimitiveSupervisor",
    };
    // 16 names. The first letter does not decide the kind, since two of them begin with t, so a
    // new class has to be put in the right list by hand.
    const std::vector<std::string> abstract = {
        "tAnalogScaler",
        "tReferenceCountingScaler",
        "iDMABufferSupervisor",
        "iBufferInputStream",
        "iBufferInputStreamPrimitiveSupervisor",
        "iBufferOutputStream",
        "iBufferOutputStreamPrimitiveSupervisor",
        "iBufferPositionPrimitiveSupervisor",
        "iBufferUpdaterDispatcherPrimitiveSupervisor",
        "iCompositeMemBlockReferencePrimitiveSupervisor",
        "iInputStream",
        "iInputStreamPrimitiveSupervisor",
        "iOutputStream",
        "iOutputStreamPrimitiveSupervisor",
        "iMultiRecordInputStream",
        "iScaler",
    };
    for (const std::string& name : concrete)
        names[kPrefix + name] = true;
    // Runs after the creatable names, so a name put in both lists would end up as abstract.
    for (const std::string& name : abstract)
        names[kPrefix + name] = false;
    // 6 types times 7 families make 42 creatable names, such as
    // nTARN100::tAnalogRawBufferScaler<u8>. The floating point types are not among them.
    for (const char* type : {"u8", "i8", "u16", "i16", "u32", "i32"})
        for (const char* family :
             {"tAnalogRawBufferScaler", "tInputFormatChangingScaler",
              "tInputFormatChangingLinearScaler", "tInputFormatChangingPolynomialScaler",
              "tOutputFormatChangingScaler", "tOutputFormatChangingLinearScaler",
              "tOutputFormatChangingPolynomialScaler"})
            names[std::string(kPrefix) + family + "<" + type + ">"] = true;
    // Here the template argument carries the prefix too, giving
    // nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>. The plain types in
    // the other loops stand without it.
    for (const char* primitive : {"tInputScalingPrimitive", "tOutputScalingPrimitive"})
        names[std::string(kPrefix) + "tScalingPrimitiveSupervisor<" + kPrefix + primitive + ">"] =
            true;
    // 8 types, now with f32 and f64: 2 families give 16 creatable names, and 4 interface families
    // give 32 abstract ones.
    for (const char* type : {"u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64"}) {
        for (const char* family :
             {"tBufferReaderPrimitiveSupervisor", "tBufferWriterPrimitiveSupervisor"})
            names[std::string(kPrefix) + family + "<" + type + ">"] = true;
        for (const char* family :
             {"iBufferReadablePrimitiveSupervisor", "iBufferWriteablePrimitiveSupervisor",
              "iReadablePrimitiveSupervisor", "iWriteablePrimitiveSupervisor"})
            names[std::string(kPrefix) + family + "<" + type + ">"] = false;
    }
    return names;
}

// Guards the table itself, without loading the library. Creatable are 37 + 42 + 2 + 16 = 97,
// abstract are 16 + 32 = 48, together 145. Any change to the lists has to change these totals.
TEST(RegisteredNames, ThePublishedListHas145NamesOf97CreatableClasses)
{
    const std::map<std::string, bool> names = publishedNames();
    std::size_t creatable = 0;
    for (const auto& [name, isCreatable] : names)
        creatable += isCreatable ? 1 : 0;
    EXPECT_EQ(names.size(), 145u);
    EXPECT_EQ(creatable, 97u);
}

// Every name the library registers is a published one, of the published kind; every abstract
// name is there. Classes still to come simply are not registered yet.
TEST(RegisteredNames, EveryRegisteredNameIsPublishedWithItsKind)
{
    const std::map<std::string, bool> names = publishedNames();
    ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    // Holds copies of the names, so it does not depend on the registry's own strings.
    std::set<std::string> seen;
    for (u32 i = 0; i < nBECK100::tClassRegistry::getCount(); ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        ASSERT_NE(implementation, nullptr);
        const std::string name = implementation->getName();
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test. Classes from other libraries share the registry and are passed over.
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        // insert reports false when the name is already in the set, which is how a second
        // registration is noticed.
        EXPECT_TRUE(seen.insert(name).second) << name << " registered twice";
        const auto published = names.find(name);
        // Has to be fatal, because the next line reads through the iterator and the end iterator
        // must not be dereferenced.
        ASSERT_NE(published, names.end()) << name << " is not a published name";
        EXPECT_EQ(implementation->isCreatable(), published->second) << name;
    }
    // The loop above sees only what is registered and cannot notice an absent name, so this one
    // goes the other way, from the published list to the names seen. A creatable class that is
    // absent is let through and shows only in the recorded number.
    for (const auto& [name, isCreatable] : names) {
        if (!isCreatable) {
            EXPECT_EQ(seen.count(name), 1u) << name << " is missing";
        }
    }
    ::testing::Test::RecordProperty("registered", static_cast<int>(seen.size()));
    // Comes last because the implementations read above belong to the loaded state, and the unload
    // takes the library's classes out of the registry again.
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
}

} // namespace
