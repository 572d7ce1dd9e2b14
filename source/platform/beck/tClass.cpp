// Class values: creation and deletion through the registered factory and deleter.
#include "beck/tClass.h"

#include "beck/beckStatus.h"
#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "beck/tLibrary.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"

namespace nBECK100 {

// Pairs a class description with a counted hold on its library. The constructors and assignment
// take the reference, and the destructor gives it back; a null library is not counted. Creation
// and deletion go through the factory and deleter in the description, which forName finds in
// tClassRegistry.
tClass::tClass(const tClassImplementation* implementation, tLibrary* library) noexcept
    : _implementation(implementation), _library(library)
{
    if (_library != nullptr)
        _library->addRef();
}

tClass::tClass(const tClass& other) noexcept : tClass(other._implementation, other._library) {}

tClass& tClass::operator=(const tClass& other) noexcept
{
    if (this == &other)
        return *this;
    // The new reference is taken before the old one is released: when both values share a library
    // with a count of 1, it goes 1, 2, 1 and not through 0.
    if (other._library != nullptr)
        other._library->addRef();
    if (_library != nullptr)
        _library->release();
    _implementation = other._implementation;
    _library = other._library;
    return *this;
}

tClass::~tClass()
{
    if (_library != nullptr)
        _library->release();
}

const char* tClass::getName() const noexcept
{
    return _implementation != nullptr ? _implementation->getName() : "";
}

tObject* tClass::newInstance(i32& status) const noexcept
{
    if (status < 0)
        return nullptr;
    // destroy() clears the factory, so a value that outlives its class's registration fails here
    // just as an empty one does.
    if (_implementation == nullptr || _implementation->getFactory() == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusUnknownName);
        return nullptr;
    }
    tObject* object = _implementation->getFactory()(status);
    // A refusing factory such as abstractFactory returns null and has set status itself, so
    // nothing is recorded.
    if (object != nullptr)
        object->_recordClass(*this);
    return object;
}

void tClass::deleteInstance(tObject* object, i32& status) const noexcept
{
    if (status < 0 || object == nullptr)
        return;
    if (_implementation == nullptr || _implementation->getDeleter() == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusUnknownName);
        return;
    }
    _implementation->getDeleter()(object, status);
}

tClass tClass::forName(const char* name, i32& status) noexcept
{
    if (status < 0)
        return tClass();
    const tClassImplementation* implementation = tClassRegistry::find(name);
    if (implementation == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusUnknownName);
        return tClass();
    }
    return tClass(implementation, implementation->getLibrary());
}

} // namespace nBECK100
