// The virtual base of every broker object: remembers the class it was created as, and answers
// class-identity casts.
#pragma once

#include "beck/tClass.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nBECK100 {

class TARN_PLATFORM_EXPORT tObject
{
public:
    static const u32 ___classID;

    tObject() noexcept = default;
    // A copy is a new object: it records no class until the broker or getClass gives it one.
    tObject(const tObject&) noexcept {}
    // Assignment keeps each object's own class.
    tObject& operator=(const tObject&) noexcept { return *this; }

    // Slot order matters to the broker: the dynamic casts, getClass, ___ORBGetTObject, then the
    // destructor (deleteInstance destroys through it).
    virtual void* ___CPPKRLDynamicCast(const void* classID) noexcept;
    virtual const void* ___CPPKRLDynamicCast(const void* classID) const noexcept;
    // The class of the complete object. Classes override it to record their own class when the
    // object was not made by the broker.
    virtual const tClass getClass(i32& status) const noexcept;
    virtual tObject& ___ORBGetTObject() noexcept;
    virtual ~tObject();

    // Broker objects live in platform memory, whoever creates them. Allocation failure yields a
    // null new-expression rather than an exception.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    // The class recorded at creation (or by the first getClass).
    tClass getTObjectClass(i32& status) const noexcept;
    // Used by the broker at creation, and by getClass of objects constructed directly.
    void _recordClass(const tClass& objectClass) const noexcept;

protected:
    static void* ___CPPKRLCast(tObject* object, const void* classID) noexcept;
    static const void* ___CPPKRLCast(const tObject* object, const void* classID) noexcept;

private:
    mutable tClass _class;
};

} // namespace nBECK100
