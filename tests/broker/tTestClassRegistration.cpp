// Registration of the stream tests' classes, undone in reverse order.
#include "tTestClassRegistration.h"

#include "beck/tBrokerFactory.h"
#include "iTestAbstract.h"
#include "tTestBox.h"
#include "tTestCountingReader.h"
#include "tTestOpaque.h"
#include "tTestRecord.h"
#include "tTestUnregistered.h"

namespace nBrokerTest {

// Defines the broker data of three test classes and ties the registration of six to the lifetime
// of one object. The constructor tries each registration even after a failure, and the destructor
// tears down in the opposite order. tTestUnregistered is defined here but left out of both.
NBECK_DEFINE_BROKER_CLASS(iTestAbstract);
NBECK_DEFINE_BROKER_CLASS(tTestOpaque);
NBECK_DEFINE_BROKER_CLASS(tTestUnregistered);

namespace {

// Only the first negative code is kept: results 0, -5, -7 leave -5, and positive codes are
// ignored.
void keep(i32& first, i32 code)
{
    if (first == 0 && code < 0)
        first = code;
}

} // namespace

tTestClassRegistration::tTestClassRegistration() noexcept
{
    using namespace nBECK100;
    keep(_code, registerConcreteClass<tTestRecord>(tTestRecord::kClassName));
    keep(_code, registerConcreteClass<tTestBox>(tTestBox::kClassName));
    keep(_code, registerConcreteClass<tTestReadsTooLittle>(kReadsTooLittleName));
    keep(_code, registerConcreteClass<tTestReadsTooMuch>(kReadsTooMuchName));
    keep(_code, registerConcreteClass<tTestOpaque>(tTestOpaque::kClassName));
    keep(_code, registerAbstractClass<iTestAbstract>(iTestAbstract::kClassName));
}

// Runs for all six classes, whatever code the constructor recorded.
tTestClassRegistration::~tTestClassRegistration()
{
    iTestAbstract::___myClassImplementation.destroy();
    tTestOpaque::___myClassImplementation.destroy();
    tTestReadsTooMuch::___myClassImplementation.destroy();
    tTestReadsTooLittle::___myClassImplementation.destroy();
    tTestBox::___myClassImplementation.destroy();
    tTestRecord::___myClassImplementation.destroy();
}

} // namespace nBrokerTest
