// Class identity without compiler type information: every class carries a class ID (the address
// of its ___classID) and casts that walk its bases by hand, depth first, left to right.
//
// In a class body:
//   NBECK_IDENTITY_ROOT(T)           a class without identified bases; declares the virtual casts
//   NBECK_IDENTITY(T, B1, B2, ...)   a class whose direct bases, in declaration order, are B1...
//   NBECK_BROKER_CLASS(T)            adds ___myClassImplementation and staticGetClass
//   NBECK_CONCRETE_BROKER_CLASS(T)   a broker class that the broker can create: also getClass and
//                                    ___ORBGetTObject
// In one source file:
//   NBECK_DEFINE_IDENTITY(T)         defines ___classID
//   NBECK_DEFINE_BROKER_CLASS(T)     defines ___classID and ___myClassImplementation
// Casting: identityCast<T>(pointer) instead of calling ___CPPKRLDynamicCast by hand.
#pragma once

#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "wold/base/types.h"

namespace nBECK100 {

// Lets a pointer be cast by comparing addresses of static members instead of using compiler type
// information. A cast passes the target's ID address to a virtual function, which enters at the
// most derived class that carries the macros and walks down through the base lists. Each step
// converts the pointer to the base it enters, so the untyped result already points at the right
// subobject. The empty type list exists only to carry the bases as a parameter pack; with no bases
// the walk ends in null. Broker classes add a static class record, which the definition macros
// place in one source file.
template <typename... T>
struct tTypeList
{
};

// The object seen as T when T is one of its classes or bases, else null (also for a null object).
// T's class ID is taken from T itself, so a cast cannot name one class and check another.
template <typename T, typename tFrom>
T* identityCast(tFrom* object) noexcept
{
    // The null test must come first because the cast is a virtual call. Turning the untyped result
    // into T* is right only because the walk returns the address it held as a T* when the ID
    // matched; returning the start of the whole object would break classes with several bases.
    return object != nullptr ? static_cast<T*>(object->___CPPKRLDynamicCast(&T::___classID))
                             : nullptr;
}

// A const pointer fits both overloads, since the first can deduce a const type, but this one is
// more specialised and is chosen. The first would not compile for it, as its cast would drop
// const.
template <typename T, typename tFrom>
const T* identityCast(const tFrom* object) noexcept
{
    return object != nullptr ? static_cast<const T*>(object->___CPPKRLDynamicCast(&T::___classID))
                             : nullptr;
}

} // namespace nBECK100

// Macro parameters stand for class names in type positions, where parentheses cannot go.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define NBECK_IDENTITY_COMMON_(T)                                                                  \
public:                                                                                            \
    static const u32 ___classID;                                                                   \
                                                                                                   \
protected:                                                                                         \
    template <typename... tBases>                                                                  \
    static void* ___CPPKRLCastBases(T* object, const void* classID,                                \
                                    ::nBECK100::tTypeList<tBases...>) noexcept                     \
    {                                                                                              \
        static_cast<void>(object); /* unused when there are no bases */                            \
        static_cast<void>(classID);                                                                \
        void* found = nullptr;                                                                     \
        ((found == nullptr ? static_cast<void>(found = tBases::___CPPKRLCast(                      \
                                                   static_cast<tBases*>(object), classID))         \
                           : static_cast<void>(0)),                                                \
         ...);                                                                                     \
        return found;                                                                              \
    }                                                                                              \
    template <typename... tBases>                                                                  \
    static const void* ___CPPKRLCastBases(const T* object, const void* classID,                    \
                                          ::nBECK100::tTypeList<tBases...>) noexcept               \
    {                                                                                              \
        static_cast<void>(object);                                                                 \
        static_cast<void>(classID);                                                                \
        const void* found = nullptr;                                                               \
        ((found == nullptr ? static_cast<void>(found = tBases::___CPPKRLCast(                      \
                                                   static_cast<const tBases*>(object), classID))   \
                           : static_cast<void>(0)),                                                \
         ...);                                                                                     \
        return found;                                                                              \
    }

// The class's own ID is tested before its bases. With bases B1 and B2 and the ID of B2, the own
// test fails, the walk through B1 gives null, and B2 then matches with the pointer moved to its B2
// part. If a base occurs twice in the hierarchy, the first one found wins. A direct base left out
// of the list cannot be reached through this class, although C++ still converts to it. The macro
// leaves the access at public for what follows.
#define NBECK_IDENTITY_CASTS_(T, ...)                                                              \
protected:                                                                                         \
    static void* ___CPPKRLCast(T* object, const void* classID) noexcept                            \
    {                                                                                              \
        if (classID == &T::___classID)                                                             \
            return object;                                                                         \
        return ___CPPKRLCastBases(object, classID, ::nBECK100::tTypeList<__VA_ARGS__>());          \
    }                                                                                              \
    static const void* ___CPPKRLCast(const T* object, const void* classID) noexcept                \
    {                                                                                              \
        if (classID == &T::___classID)                                                             \
            return object;                                                                         \
        return ___CPPKRLCastBases(object, classID, ::nBECK100::tTypeList<__VA_ARGS__>());          \
    }                                                                                              \
                                                                                                   \
public:

// Starts a hierarchy: the two virtual functions are introduced here, and the empty base list makes
// a failed match return null. The cast functions are static and typed on T, so a derived class can
// call them for its base part without another virtual call, which would start again at the most
// derived class and never end.
#define NBECK_IDENTITY_ROOT(T)                                                                     \
    NBECK_IDENTITY_COMMON_(T)                                                                      \
    NBECK_IDENTITY_CASTS_(T)                                                                       \
    virtual void* ___CPPKRLDynamicCast(const void* classID) noexcept                               \
    {                                                                                              \
        return T::___CPPKRLCast(this, classID);                                                    \
    }                                                                                              \
    virtual const void* ___CPPKRLDynamicCast(const void* classID) const noexcept                   \
    {                                                                                              \
        return T::___CPPKRLCast(this, classID);                                                    \
    }

// At least one listed base must already have the virtual casts, or override does not compile. One
// override serves all identified bases, so a cast begun from a B1 pointer can reach a sibling B2.
// Every class used as a cast target needs its own macro: without it, the name ___classID finds the
// inherited ID, and a plain base object would match as the derived class.
#define NBECK_IDENTITY(T, ...)                                                                     \
    NBECK_IDENTITY_COMMON_(T)                                                                      \
    NBECK_IDENTITY_CASTS_(T, __VA_ARGS__)                                                          \
    void* ___CPPKRLDynamicCast(const void* classID) noexcept override                              \
    {                                                                                              \
        return T::___CPPKRLCast(this, classID);                                                    \
    }                                                                                              \
    const void* ___CPPKRLDynamicCast(const void* classID) const noexcept override                  \
    {                                                                                              \
        return T::___CPPKRLCast(this, classID);                                                    \
    }

// This adds no identity, so the class body also needs one of the identity macros. The handle is
// built afresh on each call from the address of the static record and the library that the record
// holds at that moment; status is left as it came.
#define NBECK_BROKER_CLASS(T)                                                                      \
public:                                                                                            \
    static ::nBECK100::tClassImplementation ___myClassImplementation;                              \
    static const ::nBECK100::tClass staticGetClass(i32& /*status*/) noexcept                       \
    {                                                                                              \
        return ::nBECK100::tClass(&T::___myClassImplementation,                                    \
                                  T::___myClassImplementation.getLibrary());                       \
    }

// It already contains NBECK_BROKER_CLASS, so using both in one class declares the members twice. T
// must derive from tObject and from bases that declare both overridden functions. getClass prefers
// the class recorded in the object and falls back to T's own, recording it; with a failed status
// it does neither and returns whatever the object gave. A further derived class without this macro
// inherits the function and falls back to T's class, not its own.
#define NBECK_CONCRETE_BROKER_CLASS(T)                                                             \
    NBECK_BROKER_CLASS(T)                                                                          \
    const ::nBECK100::tClass getClass(i32& status) const noexcept override                         \
    {                                                                                              \
        const ::nBECK100::tObject& self = *this;                                                   \
        ::nBECK100::tClass recorded = self.getTObjectClass(status);                                \
        if (recorded.isEmpty() && status >= 0) {                                                   \
            recorded = T::staticGetClass(status);                                                  \
            self._recordClass(recorded);                                                           \
        }                                                                                          \
        return recorded;                                                                           \
    }                                                                                              \
    ::nBECK100::tObject& ___ORBGetTObject() noexcept override                                      \
    {                                                                                              \
        return *this;                                                                              \
    }

// The value 0 is never looked at; only the address tells classes apart, so equal values do no
// harm. It belongs in exactly one source file: a second definition breaks the link, and so does a
// missing one once a cast uses the ID. The user's line supplies the semicolon.
#define NBECK_DEFINE_IDENTITY(T) const u32 T::___classID = 0

// Takes the place of NBECK_DEFINE_IDENTITY for broker classes; using both would define ___classID
// twice. The last definition is left open, so the user's line ends it with a semicolon or can
// first add constructor arguments for the class record.
#define NBECK_DEFINE_BROKER_CLASS(T)                                                               \
    const u32 T::___classID = 0;                                                                   \
    ::nBECK100::tClassImplementation T::___myClassImplementation
// NOLINTEND(bugprone-macro-parentheses)
