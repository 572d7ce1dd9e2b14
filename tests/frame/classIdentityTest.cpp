// Class identity of the stream and supervisor interfaces: casts through every base, registration
// of their names, and the refusing factories of interfaces.
#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "frame/tInstanceCreation.h"
#include "registry/tLibraryFrame.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;
using nBECK100::tClass;
using nBECK100::tObject;
using nGILL100::iPrimitiveSupervisor;

// Shaped like a buffered input stream's supervisor: the supervisor interface first, then the
// stream interface, with tObject shared between them.
class tTestInputSupervisor : public iBufferInputStreamPrimitiveSupervisor, public iBufferInputStream
{
    // The macro takes the class followed by its two direct bases, in the same order as the base
    // list above. Keep the two lists in step when a base is added or removed.
    NBECK_IDENTITY(tTestInputSupervisor, iBufferInputStreamPrimitiveSupervisor, iBufferInputStream)
    NBECK_CONCRETE_BROKER_CLASS(tTestInputSupervisor)

public:
    // These overrides exist only to make the class concrete, so that the tests can construct it.
    // They do nothing and leave the status as it was; the tests here look at identity and never at
    // streaming.
    void initialize(const nGILL100::iPrimitiveSettings&, nGILL100::iRuntimeFacade*,
                    tStatus2&) override
    {}
    void deploy(const nGILL100::iPrimitiveSettings&, tStatus2&) override {}
    void link(nGILL100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserveResource(tStatus2&) override {}
    void linkResource(tStatus2&) override {}
    void unlinkResource(tStatus2&) override {}
    void releaseResource(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(u32, nGILL100::iControlParameterBlock*, nGILL100::iControlParameterBlock*,
                 tStatus2&) override
    {}
    void requestCancel(tStatus2&) override {}
    void commitCancel(tStatus2&) override {}
    // Returning this converts to the iBufferInputStream sub-object, whose address may differ from
    // the start of the object.
    iBufferInputStream* getBufferInputStreamPtr(tStatus2&) override { return this; }

    u32 readSamples(u32, u32, tReadLocation::tReference, i32, u32, nFELL100::iWriteable<u8>*,
                    iStreamAttributes*, tStatus2&) override
    {
        return 0;
    }
    u64 getSampleNumber(u32, tReadLocation::tReference, i32, tStatus2&) override { return 0; }
    u32 getAvailableSamples(u32, tReadLocation::tReference, i32, tStatus2&) override { return 0; }
    u64 getAcquiredSampleCount(tStatus2&) override { return 0; }
    u32 getSampleSizeInBytes(tStatus2&) override { return 0; }
};

NBECK_DEFINE_BROKER_CLASS(tTestInputSupervisor);

// One row of the table that the tests loop over. An identity is the address of a class's static
// ___classID, so rows are compared as pointers and the value stored there is not read here.
struct tIdentity
{
    const char* name;
    const void* id;
    bool isBase; // of tTestInputSupervisor
};

// The order matters: the five bases come first, in the same order as the expected array in
// CastsAgreeThroughEveryBaseSubObject, which is indexed in parallel. A new base needs a row here
// and an address there at the same position; rows that are not bases go after them.
const std::vector<tIdentity>& identities()
{
    static const std::vector<tIdentity> all = {
        {"own", &tTestInputSupervisor::___classID, true},
        {"supervisorInterface", &iBufferInputStreamPrimitiveSupervisor::___classID, true},
        {"primitiveSupervisor", &iPrimitiveSupervisor::___classID, true},
        {"streamInterface", &iBufferInputStream::___classID, true},
        {"object", &tObject::___classID, true},
        {"outputStream", &iBufferOutputStream::___classID, false},
        {"outputSupervisor", &iBufferOutputStreamPrimitiveSupervisor::___classID, false},
        {"readableU8", &iReadablePrimitiveSupervisor<u8>::___classID, false},
    };
    return all;
}

TEST(ClassIdentity, EveryClassHasItsOwnIdentity)
{
    // insert reports false in second when the address is already in the set. Two classes with one
    // address could not be told apart by a cast, since the identity is all that it is asked with.
    std::set<const void*> seen;
    for (const tIdentity& identity : identities())
        EXPECT_TRUE(seen.insert(identity.id).second) << identity.name;
    // Each instance of a template is a class of its own.
    EXPECT_NE(static_cast<const void*>(&iReadablePrimitiveSupervisor<u8>::___classID),
              static_cast<const void*>(&iReadablePrimitiveSupervisor<i8>::___classID));
    // The reading and the writing interface differ too, even for the same element type.
    EXPECT_NE(static_cast<const void*>(&iReadablePrimitiveSupervisor<f32>::___classID),
              static_cast<const void*>(&iWriteablePrimitiveSupervisor<f32>::___classID));
}

// The dynamic cast answers the same through every base sub-object, and the static cast of a null
// pointer is null whatever the identity.
TEST(ClassIdentity, CastsAgreeThroughEveryBaseSubObject)
{
    tTestInputSupervisor object;
    // Each static_cast lets the compiler work out where that sub-object lies, and storing the
    // result as a void pointer keeps that exact address. Comparing typed pointers instead would
    // convert them to a common type and hide a wrong offset.
    const void* expected[] = {
        &object,
        static_cast<iBufferInputStreamPrimitiveSupervisor*>(&object),
        static_cast<iPrimitiveSupervisor*>(&object),
        static_cast<iBufferInputStream*>(&object),
        static_cast<tObject*>(&object),
    };
    std::vector<tObject*> viaObject = {&object.___ORBGetTObject()};
    iPrimitiveSupervisor* viaSupervisor = &object;
    iBufferInputStream* viaStream = &object;
    // The const reference makes the last check below use the const form of the cast.
    const tObject& constObject = object;

    for (std::size_t i = 0; i < identities().size(); ++i) {
        const tIdentity& identity = identities()[i];
        SCOPED_TRACE(identity.name);
        // expected has five entries while identities has eight, so it is read only when isBase is
        // true. For i = 5, outputStream, the answer wanted is null and the array is not touched.
        const void* want = identity.isBase ? expected[i] : nullptr;
        EXPECT_EQ(object.___CPPKRLDynamicCast(identity.id), want);
        EXPECT_EQ(viaObject[0]->___CPPKRLDynamicCast(identity.id), want);
        // Starting from the supervisor side, a request for streamInterface has to go sideways to
        // the other base, which works only by way of the complete object.
        EXPECT_EQ(viaSupervisor->___CPPKRLDynamicCast(identity.id), want);
        EXPECT_EQ(viaStream->___CPPKRLDynamicCast(identity.id), want);
        EXPECT_EQ(constObject.___CPPKRLDynamicCast(identity.id), want);
    }
}

// Deriving gives the two static helpers a subclass's access to ___CPPKRLCast. No object of this
// class is created.
class tNullCastProbe : public tTestInputSupervisor
{
public:
    static const void* castNull(const void* id)
    {
        // The null is given a pointer type so that the call is made as for a non-const object;
        // castNullConst does the same for a const one.
        return tTestInputSupervisor::___CPPKRLCast(static_cast<tTestInputSupervisor*>(nullptr), id);
    }
    static const void* castNullConst(const void* id)
    {
        return tTestInputSupervisor::___CPPKRLCast(
            static_cast<const tTestInputSupervisor*>(nullptr), id);
    }
};

// A base may lie at a nonzero offset, and adding that offset to null without a check would give a
// small address that is not null. The rows with isBase true are therefore the telling ones.
TEST(ClassIdentity, StaticCastOfNullIsNullForEveryIdentity)
{
    for (const tIdentity& identity : identities()) {
        EXPECT_EQ(tNullCastProbe::castNull(identity.id), nullptr) << identity.name;
        EXPECT_EQ(tNullCastProbe::castNullConst(identity.id), nullptr) << identity.name;
    }
}

TEST(ClassIdentity, DirectlyConstructedObjectReportsItsOwnClass)
{
    tTestInputSupervisor object;
    i32 status = 0;
    const tClass objectClass = object.getClass(status);
    EXPECT_EQ(status, 0);
    // The implementation is compared by address, so a different class that merely had the same
    // name would not pass.
    EXPECT_EQ(objectClass.getImplementation(), &tTestInputSupervisor::___myClassImplementation);
    // With an error already there the recorded (empty) class is returned and nothing recorded.
    tTestInputSupervisor other;
    // A fresh object is needed, because getClass has already succeeded on the first one and may
    // have left its class recorded there.
    i32 failed = -1;
    EXPECT_TRUE(other.getClass(failed).isEmpty());
    EXPECT_EQ(failed, -1);
}

// The names of the interfaces that the library registers at load, as clients spell them.
std::vector<std::string> interfaceNames()
{
    // These 13 names and the 4 families times 8 element types below make 45 in all. The lifetime
    // test uses that number as a lower bound on what a load registers.
    std::vector<std::string> names = {
        "nTARN100::iDMABufferSupervisor",
        "nTARN100::iBufferInputStream",
        "nTARN100::iBufferInputStreamPrimitiveSupervisor",
        "nTARN100::iBufferOutputStream",
        "nTARN100::iBufferOutputStreamPrimitiveSupervisor",
        "nTARN100::iBufferPositionPrimitiveSupervisor",
        "nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor",
        "nTARN100::iCompositeMemBlockReferencePrimitiveSupervisor",
        "nTARN100::iInputStream",
        "nTARN100::iInputStreamPrimitiveSupervisor",
        "nTARN100::iOutputStream",
        "nTARN100::iOutputStreamPrimitiveSupervisor",
        "nTARN100::iMultiRecordInputStream",
    };
    // The spelling must match the registered name exactly, with no spaces inside the brackets, as
    // in nTARN100::iReadablePrimitiveSupervisor<u8>.
    for (const char* family :
         {"iBufferReadablePrimitiveSupervisor", "iBufferWriteablePrimitiveSupervisor",
          "iReadablePrimitiveSupervisor", "iWriteablePrimitiveSupervisor"})
        for (const char* type : {"u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64"})
            names.push_back(std::string("nTARN100::") + family + "<" + type + ">");
    return names;
}

class InterfaceRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The attach must return 1. If it does not, the fatal assertion skips the test body,
        // though TearDown still runs the detach.
        ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    }
    void TearDown() override { tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach); }
};

TEST_F(InterfaceRegistration, EveryInterfaceNameIsKnownAndCreatesNothing)
{
    for (const std::string& name : interfaceNames()) {
        SCOPED_TRACE(name);
        // The status starts at 0 for each name, because newInstance below leaves an error in it
        // and a call that finds an error keeps it.
        i32 status = 0;
        const tClass interfaceClass = tClass::forName(name.c_str(), status);
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(interfaceClass.isEmpty());
        EXPECT_STREQ(interfaceClass.getName(), name.c_str());
        EXPECT_FALSE(interfaceClass.getImplementation()->isCreatable());

        // An interface is found by name like any other class, yet its factory refuses: the result
        // is null and the status goes from 0 to -88306.
        EXPECT_EQ(interfaceClass.newInstance(status), nullptr);
        EXPECT_EQ(status, -88306);
        i32 deleteStatus = 0;
        // The bystander lives on the stack, so the deletion has to be refused without touching it;
        // its own destructor runs at the end of each pass.
        tTestInputSupervisor bystander;
        interfaceClass.deleteInstance(&bystander, deleteStatus);
        EXPECT_EQ(deleteStatus, -88306);
        // An error already there stays.
        i32 earlier = -7;
        EXPECT_EQ(interfaceClass.newInstance(earlier), nullptr);
        EXPECT_EQ(earlier, -7);
    }
}

TEST_F(InterfaceRegistration, StaticGetClassNamesTheRegisteredClass)
{
    i32 status = 0;
    EXPECT_STREQ(iBufferInputStream::staticGetClass(status).getName(),
                 "nTARN100::iBufferInputStream");
    EXPECT_STREQ(iWriteablePrimitiveSupervisor<f64>::staticGetClass(status).getName(),
                 "nTARN100::iWriteablePrimitiveSupervisor<f64>");
    // Both lookups share one status, so this single check covers them both.
    EXPECT_EQ(status, 0);
}

TEST_F(InterfaceRegistration, CreatingAnInterfaceAsAKnownClassRefuses)
{
    i32 status = 0;
    // The lookup finishes before createInstanceAs is entered and uses the same status, so the code
    // expected below also shows that the lookup itself did not fail with another error.
    EXPECT_EQ(
        createInstanceAs<iBufferInputStream>(iBufferInputStream::staticGetClass(status), status),
        nullptr);
    EXPECT_EQ(status, -88306);
}

// This test does not use the fixture, because it runs attach and detach itself and must take its
// first count while the library is detached.
TEST(InterfaceRegistrationLifetime, UnloadRemovesTheNamesAndAReloadBringsThemBack)
{
    const u32 before = nBECK100::tClassRegistry::getCount();
    // The second round shows that a detach leaves a state from which the library can attach again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
        // The bound is not exact, since the library may register classes besides the listed
        // interfaces. After the detach the count must be exactly the earlier one.
        EXPECT_GE(nBECK100::tClassRegistry::getCount(), before + interfaceNames().size());
        tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), before);
        i32 status = 0;
        EXPECT_TRUE(tClass::forName("nTARN100::iBufferInputStream", status).isEmpty());
        // An unknown name gives -50002 and an empty class, unlike the -88306 of a known interface
        // that refuses to create.
        EXPECT_EQ(status, -50002);
    }
}

} // namespace
