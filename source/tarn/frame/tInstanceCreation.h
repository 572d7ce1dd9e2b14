// Creating broker objects of a known class inside the library, and the convenience operations
// that every settings class offers on top of it (clone, cloneSettings, easyCast, easyClone).
#pragma once

#include "beck/iCloneable.h"
#include "beck/tClass.h"
#include "beck/tObject.h"
#include "cairn/iPrimitiveSettings.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"

namespace nTARN100 {

// Deletes an object through the broker, with a status of its own whose code is merged into the
// caller's afterwards, so that a failing delete cannot hide the caller's own error.
inline void deleteThroughBroker(::nBECK100::tObject* object, i32& status) noexcept
{
    if (object == nullptr)
        return;
    i32 local = 0;
    const ::nBECK100::tClass objectClass = object->getClass(local);
    objectClass.deleteInstance(object, local);
    status = tStatus2::mergeCodes(status, local);
}

// A new instance of objectClass, seen as a T: null when status holds an error, when the broker
// creates nothing, or when the object is not a T (-89000; the object is then deleted again).
template <class T>
T* createInstanceAs(const ::nBECK100::tClass& objectClass, i32& status) noexcept
{
    if (status < 0)
        return nullptr;
    ::nBECK100::tObject* object = objectClass.newInstance(status);
    T* cast = nBECK100::identityCast<T>(object);
    if (cast == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusWrongClass);
        deleteThroughBroker(object, status);
    }
    return cast;
}

// clone of a settings class T: a new T made through the broker and assigned from self.
template <class T>
::nBECK100::iCloneable* cloneByAssignment(const T& self, i32& status) noexcept
{
    if (status < 0)
        return nullptr;
    T* copy = createInstanceAs<T>(T::staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    *copy = self;
    return copy;
}

// cloneSettings: clone, then the result seen as a T through its tObject sub-object.
template <class T>
T* cloneSettingsAs(const T& self, tStatus2& status) noexcept
{
    if (status.isFatal())
        return nullptr;
    ::nBECK100::iCloneable* copy = self.clone(status.codeRef());
    if (copy == nullptr)
        return nullptr;
    ::nBECK100::tObject& object = copy->___ORBGetTObject();
    T* cast = nBECK100::identityCast<T>(&object);
    if (cast == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        deleteThroughBroker(&object, status.codeRef());
    }
    return cast;
}

// easyCast: the settings seen as a T; settings of another class give null and -89000.
template <class T>
T* easyCastSettings(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    if (status.isFatal())
        return nullptr;
    // The framework hands settings out as constant references; the cast keeps the object's own
    // constness contract, as the callers only read through it or clone it.
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    T* cast = nBECK100::identityCast<T>(&object);
    if (cast == nullptr)
        TARN_RAISE(status, kStatusWrongClass);
    return cast;
}

// easyClone: easyCast, then cloneSettings on the result.
template <class T>
T* easyCloneSettings(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    T* cast = easyCastSettings<T>(settings, status);
    return cast != nullptr ? cast->cloneSettings(status) : nullptr;
}

} // namespace nTARN100
