// The broker core: creation and deletion by class and by name, the registry, class identity
// casts through a hierarchy with a virtual base and two bases, and the class of an object.
#include "beck/classIdentity.h"
#include "beck/tBrokerFactory.h"
#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "support/tDiagnosticCapture.h"
#include "support/tScopedFaultInjection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace nBrokerCoreTest {

using namespace nBECK100;

// A class outside the broker with an identity of its own. iShape and iNamed each have one as a
// (non-virtual) base, so a square has two of them: a cast must find the one on the left.
class tTagged
{
    NBECK_IDENTITY_ROOT(tTagged)

public:
    virtual ~tTagged() = default;
    int tag = 0;
};

// tObject is a virtual base, so a class with several such interfaces still has a single tObject,
// while each interface brings its own tTagged.
class iShape : public virtual tObject, public tTagged
{
    NBECK_IDENTITY(iShape, tObject, tTagged)
    NBECK_BROKER_CLASS(iShape)

public:
    virtual int getCorners() const = 0;
};

class iNamed : public virtual tObject, public tTagged
{
    NBECK_IDENTITY(iNamed, tObject, tTagged)
    NBECK_BROKER_CLASS(iNamed)

public:
    virtual const char* getLabel() const = 0;
};

// The base order is part of what is tested: iShape comes before iNamed both here and in the
// identity list, so a cast to tTagged must give the one inside iShape.
class tSquare : public iShape, public iNamed
{
    NBECK_IDENTITY(tSquare, iShape, iNamed)
    NBECK_CONCRETE_BROKER_CLASS(tSquare)

public:
    tSquare() noexcept { ++live; }
    // The most derived class initialises a virtual base, so tObject is named here; the interfaces'
    // own initialisers for it are not used. The copy has to count itself, or its destructor would
    // take live one too low.
    tSquare(const tSquare& other) noexcept : tObject(other), iShape(other), iNamed(other)
    {
        ++live;
    }
    // Assignment creates no object, so live stays as it is.
    tSquare& operator=(const tSquare&) = default;
    ~tSquare() override { --live; }
    int getCorners() const override { return 4; }
    const char* getLabel() const override { return "square"; }
    // Number of squares in existence, on the heap or the stack. It shows whether creation and
    // deletion through the broker really ran the constructor and destructor.
    static int live;
};

// A second concrete class, to tell classes apart.
class tCircle : public iShape
{
    NBECK_IDENTITY(tCircle, iShape)
    NBECK_CONCRETE_BROKER_CLASS(tCircle)

public:
    int getCorners() const override { return 0; }
};

// A class that wants a name already taken.
class tImpostor : public virtual tObject
{
    NBECK_IDENTITY(tImpostor, tObject)
    NBECK_CONCRETE_BROKER_CLASS(tImpostor)
};

// tTagged has an identity but is no broker class, so it gets the identity definition alone and is
// never registered.
NBECK_DEFINE_IDENTITY(tTagged);
NBECK_DEFINE_BROKER_CLASS(iShape);
NBECK_DEFINE_BROKER_CLASS(iNamed);
NBECK_DEFINE_BROKER_CLASS(tSquare);
NBECK_DEFINE_BROKER_CLASS(tCircle);
NBECK_DEFINE_BROKER_CLASS(tImpostor);
int tSquare::live = 0;

constexpr const char* kShapeName = "nBrokerCoreTest::iShape";
constexpr const char* kNamedName = "nBrokerCoreTest::iNamed";
constexpr const char* kSquareName = "nBrokerCoreTest::tSquare";
constexpr const char* kCircleName = "nBrokerCoreTest::tCircle";

namespace {

class tBrokerCore : public ::testing::Test
{
protected:
    // The registration order is the one the registry test expects to read back. tImpostor is left
    // out, since its test needs it unregistered at first.
    void SetUp() override
    {
        ASSERT_EQ(registerAbstractClass<iShape>(kShapeName), 0);
        ASSERT_EQ(registerAbstractClass<iNamed>(kNamedName), 0);
        ASSERT_EQ(registerConcreteClass<tSquare>(kSquareName), 0);
        ASSERT_EQ(registerConcreteClass<tCircle>(kCircleName), 0);
        _liveBefore = tSquare::live;
    }
    void TearDown() override
    {
        // Only one test registers this class, yet it is destroyed after each, so destroy has to
        // accept a class that was not constructed. The others leave in the reverse of their
        // registration order, which frees their names for the next SetUp.
        tImpostor::___myClassImplementation.destroy();
        tCircle::___myClassImplementation.destroy();
        tSquare::___myClassImplementation.destroy();
        iNamed::___myClassImplementation.destroy();
        iShape::___myClassImplementation.destroy();
        // A square that a test created and did not delete shows up here.
        EXPECT_EQ(tSquare::live, _liveBefore);
    }

private:
    int _liveBefore = 0;
};

TEST_F(tBrokerCore, CreatesAndDeletesByClass)
{
    i32 status = 0;
    const tClass squareClass = tSquare::staticGetClass(status);
    tObject* object = squareClass.newInstance(status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(tSquare::live, 1);
    auto* square = nBECK100::identityCast<tSquare>(object);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getCorners(), 4);
    EXPECT_EQ(object->getClass(status), squareClass);
    // The object goes back through the class that created it, and the live count proves that the
    // complete square was destroyed although the pointer is a tObject*.
    squareClass.deleteInstance(object, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(tSquare::live, 0);
}

TEST_F(tBrokerCore, CreatesByNameAndRecordsTheClass)
{
    i32 status = 0;
    const tClass found = tClass::forName(kSquareName, status);
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(found.getName(), kSquareName);
    // Looking up a name leads to the class's own static implementation object, so classes found by
    // name and by type compare equal.
    EXPECT_EQ(found.getImplementation(), &tSquare::___myClassImplementation);
    tObject* object = found.newInstance(status);
    ASSERT_NE(object, nullptr);
    // Checked before getClass is called, because getClass records a class that is missing. This
    // way the result can only come from newInstance.
    EXPECT_EQ(object->getTObjectClass(status), found);
    EXPECT_STREQ(object->getClass(status).getName(), kSquareName);
    found.deleteInstance(object, status);
    EXPECT_EQ(status, 0);
}

// The status is an input as well: with an error already in it, a call creates or finds nothing and
// leaves the code as it was, so a chain of calls keeps its first error.
TEST_F(tBrokerCore, CreationWithAnErrorDoesNothing)
{
    i32 status = -1;
    const tClass squareClass = tSquare::staticGetClass(status);
    EXPECT_EQ(squareClass.newInstance(status), nullptr);
    EXPECT_EQ(tSquare::live, 0);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(tClass::forName(kSquareName, status).isEmpty());
    EXPECT_EQ(status, -1);
}

TEST_F(tBrokerCore, CreationWithoutMemoryGivesOutOfMemory)
{
    i32 status = 0;
    const tClass squareClass = tSquare::staticGetClass(status);
    tObject* object = nullptr;
    {
        // The inner scope limits the injected failure to newInstance; the checks below can
        // allocate again.
        tScopedFaultInjection inject(1, tScopedFaultInjection::kFailOnce);
        object = squareClass.newInstance(status);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(tSquare::live, 0);
}

TEST_F(tBrokerCore, UnknownNamesAndEmptyClasses)
{
    // The last name is a registered one with a trailing space: names must match exactly and are
    // not trimmed. Null is tested apart from the loop, which streams the name into its failure
    // messages.
    for (const char* name : {"nBrokerCoreTest::tTriangle", "", "nBrokerCoreTest::tSquare "}) {
        i32 status = 0;
        EXPECT_TRUE(tClass::forName(name, status).isEmpty()) << name;
        EXPECT_EQ(status, -50002) << name;
    }
    i32 status = 0;
    EXPECT_TRUE(tClass::forName(nullptr, status).isEmpty());
    EXPECT_EQ(status, -50002);

    const tClass empty;
    status = 0;
    EXPECT_EQ(empty.newInstance(status), nullptr);
    EXPECT_EQ(status, -50002);
    // An empty class gives an empty name and not null, so callers can print it unchecked.
    EXPECT_STREQ(empty.getName(), "");
}

TEST_F(tBrokerCore, AbstractClassCreatesAndDeletesNothing)
{
    i32 status = 0;
    const tClass shapeClass = iShape::staticGetClass(status);
    EXPECT_FALSE(shapeClass.getImplementation()->isCreatable());
    EXPECT_EQ(shapeClass.newInstance(status), nullptr);
    EXPECT_EQ(status, kStatusAbstractClass);

    // Its deleter refuses too, and leaves the object alone.
    tSquare square;
    // Cleared because the refusal above left its code in status; otherwise the same code below
    // would prove nothing about deleteInstance.
    status = 0;
    // The square lives on the stack, so it must survive this call; live still being 1 shows that
    // its destructor did not run.
    shapeClass.deleteInstance(&square, status);
    EXPECT_EQ(status, kStatusAbstractClass);
    EXPECT_EQ(tSquare::live, 1);
}

TEST_F(tBrokerCore, RegistryListsClassesInRegistrationOrder)
{
    std::vector<std::string> ours;
    const u32 count = tClassRegistry::getCount();
    for (u32 i = 0; i < count; ++i) {
        const tClassImplementation* implementation = tClassRegistry::getAt(i);
        ASSERT_NE(implementation, nullptr);
        // The registry serves the whole process and may hold classes of other code, so only names
        // with this test's 17-character prefix are compared, and positions are taken relative to
        // count.
        if (std::strncmp(implementation->getName(), "nBrokerCoreTest::", 17) == 0)
            ours.push_back(implementation->getName());
    }
    EXPECT_EQ(ours, (std::vector<std::string>{kShapeName, kNamedName, kSquareName, kCircleName}));
    EXPECT_EQ(tClassRegistry::getAt(count), nullptr);
    EXPECT_EQ(tClassRegistry::find(kCircleName), &tCircle::___myClassImplementation);

    // A class that leaves and comes back goes to the end.
    tSquare::___myClassImplementation.destroy();
    // Leaving closes the gap in the list. After the new registration the total is count again, and
    // the square has moved from third of these four to the last index, count - 1.
    EXPECT_EQ(tClassRegistry::getCount(), count - 1);
    EXPECT_EQ(tClassRegistry::find(kSquareName), nullptr);
    ASSERT_EQ(registerConcreteClass<tSquare>(kSquareName), 0);
    EXPECT_EQ(tClassRegistry::getAt(count - 1), &tSquare::___myClassImplementation);
}

TEST_F(tBrokerCore, DuplicateNameIsRefusedWithAMessage)
{
    // Must exist before the registration, whose message it collects.
    tDiagnosticCapture capture;
    const i32 code = registerConcreteClass<tImpostor>(kSquareName);
    EXPECT_EQ(code, -88300);
    // The refusal leaves both sides untouched: the newcomer is not constructed, and the name still
    // leads to the class that had it.
    EXPECT_FALSE(tImpostor::___myClassImplementation.isConstructed());
    EXPECT_EQ(tClassRegistry::find(kSquareName), &tSquare::___myClassImplementation);
    const std::vector<std::string> messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("already registered"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(kSquareName), std::string::npos) << messages[0];
    // The explanation can also be had from the code alone, without the captured message.
    EXPECT_NE(tStatus2(code).toString().find("already registered"), std::string::npos);

    // A refused abstract registration leaves the class free to register as creatable later.
    EXPECT_EQ(registerAbstractClass<tImpostor>(kSquareName), -88300);
    // Works only if neither refusal above left anything behind in the implementation object, such
    // as the abstract kind from the second attempt.
    ASSERT_EQ(registerConcreteClass<tImpostor>("nBrokerCoreTest::tImpostor"), 0);
    EXPECT_TRUE(tImpostor::___myClassImplementation.isCreatable());
}

TEST_F(tBrokerCore, CastOfNullGivesNullForEveryIdentity)
{
    // The static casts are protected; a class that derives from the square reaches them.
    struct tProbe : tSquare
    {
        static const void* cast(const void* id)
        {
            return ___CPPKRLCast(static_cast<const tSquare*>(nullptr), id);
        }
    };
    // One identity for each way through the hierarchy: the class itself, both interfaces, the
    // repeated base, the virtual base and a foreign class. Bases can lie at an offset within a
    // square, so a cast that merely added the offset would turn null into a bad pointer.
    for (const void* id : {static_cast<const void*>(&tSquare::___classID),
                           static_cast<const void*>(&iShape::___classID),
                           static_cast<const void*>(&iNamed::___classID),
                           static_cast<const void*>(&tTagged::___classID),
                           static_cast<const void*>(&tObject::___classID),
                           static_cast<const void*>(&tCircle::___classID)})
        EXPECT_EQ(tProbe::cast(id), nullptr);
}

TEST_F(tBrokerCore, CastsAgreeThroughEveryBaseAndFollowDeclarationOrder)
{
    tSquare square;
    // The compiler's own conversions supply the addresses that the identity casts are compared
    // with.
    tSquare* complete = &square;
    iShape* asShape = complete;
    iNamed* asNamed = complete;
    tObject* asObject = complete;
    tTagged* leftTag = static_cast<tTagged*>(asShape);
    tTagged* rightTag = static_cast<tTagged*>(asNamed);
    // With a single tTagged the expectation for the left one would prove nothing.
    ASSERT_NE(leftTag, rightTag);

    struct tTarget
    {
        const void* id;
        const void* expected;
    };
    const tTarget targets[] = {
        {&tSquare::___classID, complete}, {&iShape::___classID, asShape},
        {&iNamed::___classID, asNamed},   {&tObject::___classID, asObject},
        {&tTagged::___classID, leftTag}, // depth first, left to right: the first match wins
        {&tCircle::___classID, nullptr}, // a foreign identity
    };
    // A cast works from the complete object, whichever base it is called through. Asked for
    // tTagged, even rightTag gives leftTag: the search goes from tSquare into iShape, passes
    // tObject, finds the tTagged there and never gets to iNamed.
    for (const tTarget& target : targets) {
        EXPECT_EQ(complete->___CPPKRLDynamicCast(target.id), target.expected);
        EXPECT_EQ(asShape->___CPPKRLDynamicCast(target.id), target.expected);
        EXPECT_EQ(asNamed->___CPPKRLDynamicCast(target.id), target.expected);
        EXPECT_EQ(asObject->___CPPKRLDynamicCast(target.id), target.expected);
        EXPECT_EQ(rightTag->___CPPKRLDynamicCast(target.id), target.expected);
        const tObject* constant = asObject;
        EXPECT_EQ(constant->___CPPKRLDynamicCast(target.id), target.expected);
    }
    EXPECT_EQ(&asObject->___ORBGetTObject(), asObject);
}

TEST_F(tBrokerCore, DirectlyConstructedObjectNamesItsClass)
{
    tCircle circle;
    i32 status = 0;
    // The circle was not made by newInstance, so no class is recorded yet. getTObjectClass only
    // reports the record, while getClass below works out the class and stores it.
    EXPECT_TRUE(circle.getTObjectClass(status).isEmpty());
    const tObject& asObject = circle;
    EXPECT_STREQ(asObject.getClass(status).getName(), kCircleName);
    // The first getClass recorded it.
    EXPECT_STREQ(circle.getTObjectClass(status).getName(), kCircleName);
    EXPECT_EQ(status, 0);

    // With an error the recorded class is still given, but nothing is recorded.
    tSquare square;
    status = -5;
    EXPECT_TRUE(square.getClass(status).isEmpty());
    // The same call with a good status now names the class, so the failed one did no lasting harm.
    status = 0;
    EXPECT_STREQ(square.getClass(status).getName(), kSquareName);
}

TEST_F(tBrokerCore, CopiesAreNewObjectsWithoutAClass)
{
    i32 status = 0;
    tObject* object = tSquare::staticGetClass(status).newInstance(status);
    ASSERT_NE(object, nullptr);
    auto* square = nBECK100::identityCast<tSquare>(object);
    // The recorded class belongs to one object and is not copied: the original came from
    // newInstance, the copy did not.
    tSquare copy(*square);
    EXPECT_TRUE(copy.getTObjectClass(status).isEmpty());
    copy = *square;
    EXPECT_TRUE(copy.getTObjectClass(status).isEmpty()) << "assignment keeps each object's class";
    // Only the original is deleted through its class; the copy ends with its scope. TearDown then
    // finds the live count back at its starting value.
    object->getClass(status).deleteInstance(object, status);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace nBrokerCoreTest
