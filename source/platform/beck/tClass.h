// The broker's class value: which registered class, and which library it came from.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBECK100 {

class tClassImplementation;
class tLibrary;
class tObject;

class TARN_PLATFORM_EXPORT tClass
{
public:
    tClass() noexcept = default;
    // Takes a reference on library when it is not null.
    tClass(const tClassImplementation* implementation, tLibrary* library) noexcept;
    tClass(const tClass& other) noexcept;
    tClass& operator=(const tClass& other) noexcept;
    ~tClass();

    const tClassImplementation* getImplementation() const noexcept { return _implementation; }
    tLibrary* getLibrary() const noexcept { return _library; }
    bool isEmpty() const noexcept { return _implementation == nullptr; }
    // The registered name, or "" for an empty class.
    const char* getName() const noexcept;

    // Creates an object through the registered factory and records this class in it. Nothing
    // when status holds an error; an empty class gives -50002.
    tObject* newInstance(i32& status) const noexcept;
    // Destroys an object through the registered deleter. Nothing for a null object or when
    // status holds an error; an empty class gives -50002.
    void deleteInstance(tObject* object, i32& status) const noexcept;

    // The registered class of that name (empty with -50002 when there is none).
    static tClass forName(const char* name, i32& status) noexcept;

    friend bool operator==(const tClass& a, const tClass& b) noexcept
    {
        return a._implementation == b._implementation;
    }

private:
    const tClassImplementation* _implementation = nullptr;
    tLibrary* _library = nullptr;
};

} // namespace nBECK100
