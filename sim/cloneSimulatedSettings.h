// clone of a simulated partner's settings class T: a new T made through the broker and assigned
// from self.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneable.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "sim/simStatus.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// Null when status holds an error, when the broker creates nothing, or when the object is not a
// T (the object is then deleted again and -89000 merged into status).
template <class T>
T* cloneSimulatedSettings(const T& self, i32& status) noexcept
{
    if (status < 0)
        return nullptr;
    ::nBECK100::tObject* object = T::staticGetClass(status).newInstance(status);
    auto* copy = nBECK100::identityCast<T>(object);
    if (copy == nullptr) {
        if (object != nullptr) {
            i32 local = 0;
            object->getClass(local).deleteInstance(object, local);
        }
        status = tStatus2::mergeCodes(status, kStatusWrongClass);
        return nullptr;
    }
    *copy = self;
    return copy;
}

} // namespace nTARNSIM100
