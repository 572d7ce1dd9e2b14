// The broker's description of one registered class: name, factory, deleter and class identity.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBECK100 {

class tLibrary;
class tObject;
struct tFieldTable;

// An instance is a static object that exists, empty, for the life of its library: the library's
// load step constructs it (registering the class under its name) and the unload step destroys it
// (removing the name again). Between those points the broker can create objects by name.
class TARN_PLATFORM_EXPORT tClassImplementation
{
public:
    using tFactory = tObject* (*)(i32& status);
    using tDeleter = void (*)(tObject* object, i32& status);

    constexpr tClassImplementation() noexcept = default;
    tClassImplementation(const tClassImplementation&) = delete;
    tClassImplementation& operator=(const tClassImplementation&) = delete;
    ~tClassImplementation();

    // Copies the name and registers the class. An empty, overlong or already registered name is
    // refused (the class stays unregistered and a diagnostic message says why): -50001 for a bad
    // name, -88300 for a name in use, -50352 when the name or the registry's entry cannot be
    // allocated. library is the component the class belongs to (see tLibrary), or null.
    i32 construct(const char* name, tFactory factory, tDeleter deleter, const void* classID,
                  tLibrary* library = nullptr) noexcept;
    // Unregisters and forgets; nothing when not constructed.
    void destroy() noexcept;

    bool isConstructed() const noexcept { return _name != nullptr; }
    const char* getName() const noexcept { return _name != nullptr ? _name : ""; }
    tFactory getFactory() const noexcept { return _factory; }
    tDeleter getDeleter() const noexcept { return _deleter; }
    const void* getClassID() const noexcept { return _classID; }
    // The library whose class values hold it; null for none.
    tLibrary* getLibrary() const noexcept { return _library; }
    // Whether the factory may give objects (false for the refusing factory of an interface).
    bool isCreatable() const noexcept { return _creatable; }
    void setCreatable(bool creatable) noexcept { _creatable = creatable; }
    // The names and kinds of the class's stored fields (tFieldTable.h); null when it has none.
    const tFieldTable* getFieldTable() const noexcept { return _fieldTable; }
    void setFieldTable(const tFieldTable* table) noexcept { _fieldTable = table; }

    static constexpr u32 kMaximumNameLength = 255;

private:
    char* _name = nullptr; // owned copy
    tFactory _factory = nullptr;
    tDeleter _deleter = nullptr;
    const void* _classID = nullptr;
    tLibrary* _library = nullptr;
    bool _creatable = true;
    const tFieldTable* _fieldTable = nullptr;
};

} // namespace nBECK100
