// The factories and deleters that classes hand to the broker when they register.
#pragma once

#include "beck/beckStatus.h"
#include "beck/tClassImplementation.h"
#include "beck/tFieldTable.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"

namespace nBECK100 {

// Creates a C as the most-derived object in platform memory; returns its tObject sub-object.
template <class C>
tObject* concreteFactory(i32& status) noexcept
{
    if (status < 0)
        return nullptr;
    C* object = new C();
    if (object == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return &object->___ORBGetTObject();
}

// Destroys through the virtual destructor, which also returns the memory.
template <class C>
void concreteDeleter(tObject* object, i32& status) noexcept
{
    if (status < 0 || object == nullptr)
        return;
    delete object;
}

// An interface's class is registered so that its name is known, but it creates nothing.
inline tObject* abstractFactory(i32& status) noexcept
{
    status = tStatus2::mergeCodes(status, kStatusAbstractClass);
    return nullptr;
}

inline void abstractDeleter(tObject* /*object*/, i32& status) noexcept
{
    status = tStatus2::mergeCodes(status, kStatusAbstractClass);
}

// Attaches C's own field table (tFieldTable.h), when it declares one, to its registration.
template <class C>
void attachFieldTable() noexcept
{
    if constexpr (requires { C::kFieldTable.classID; }) {
        if (C::kFieldTable.classID == &C::___classID)
            C::___myClassImplementation.setFieldTable(&C::kFieldTable);
    }
}

// library: the component the class belongs to, whose class values then hold it (see tLibrary).
template <class C>
i32 registerConcreteClass(const char* name, tLibrary* library) noexcept
{
    const i32 code = C::___myClassImplementation.construct(
        name, &concreteFactory<C>, &concreteDeleter<C>, &C::___classID, library);
    if (code >= 0)
        attachFieldTable<C>();
    return code;
}

// A class of no component library: its values hold nothing.
template <class C>
i32 registerConcreteClass(const char* name) noexcept
{
    return registerConcreteClass<C>(name, nullptr);
}

template <class C>
i32 registerAbstractClass(const char* name, tLibrary* library) noexcept
{
    const i32 code = C::___myClassImplementation.construct(name, &abstractFactory, &abstractDeleter,
                                                           &C::___classID, library);
    // A refused registration leaves the class as it was, free to register again.
    if (code >= 0) {
        C::___myClassImplementation.setCreatable(false);
        attachFieldTable<C>();
    }
    return code;
}

template <class C>
i32 registerAbstractClass(const char* name) noexcept
{
    return registerAbstractClass<C>(name, nullptr);
}

} // namespace nBECK100
