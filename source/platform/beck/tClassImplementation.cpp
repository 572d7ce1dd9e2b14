// Registration and removal of one class under its name.
#include "beck/tClassImplementation.h"

#include "beck/beckStatus.h"
#include "beck/tClassRegistry.h"
#include "wold/diag/ssprintf.h"

#include <cstring>
#include <new>

namespace nBECK100 {

// Fills a class description and enters it in tClassRegistry, or takes it out again. A non-null
// _name is the mark of a constructed description, so construct refuses a second call and destroy
// does nothing on a repeated one.
tClassImplementation::~tClassImplementation()
{
    destroy();
}

i32 tClassImplementation::construct(const char* name, tFactory factory, tDeleter deleter,
                                    const void* classID, tLibrary* library) noexcept
{
    if (isConstructed())
        return kStatusInvalidParameter;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length == 0 || length > kMaximumNameLength) {
        ssprintf("[beck] class registration refused: the class name is empty or longer than %u "
                 "characters\n",
                 kMaximumNameLength);
        return kStatusInvalidParameter;
    }
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr)
        return kStatusOutOfMemory;
    std::memcpy(copy, name, length + 1);
    _name = copy;
    _factory = factory;
    _deleter = deleter;
    _classID = classID;
    _library = library;

    // The fields must be complete by now: add compares the name through getName(), and other
    // threads can find the entry as soon as it is listed.
    const i32 code = tClassRegistry::add(this);
    if (code < 0) {
        if (code == kStatusClassNameInUse)
            ssprintf("[beck] class registration refused: a class named \"%s\" is already "
                     "registered\n",
                     name);
        delete[] _name;
        _name = nullptr;
        _factory = nullptr;
        _deleter = nullptr;
        _classID = nullptr;
        _library = nullptr;
    }
    return code;
}

void tClassImplementation::destroy() noexcept
{
    if (!isConstructed())
        return;
    // Unlisted before the name is freed, since a lookup in another thread reads the name of each
    // listed class.
    tClassRegistry::remove(this);
    delete[] _name;
    _name = nullptr;
    _factory = nullptr;
    _deleter = nullptr;
    _classID = nullptr;
    _library = nullptr;
    // construct does not set these two, so they return to their defaults here for a later
    // registration.
    _creatable = true;
    _fieldTable = nullptr;
}

} // namespace nBECK100
