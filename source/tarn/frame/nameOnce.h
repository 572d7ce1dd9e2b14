// A class-name string built once per process, for the settings' supervisor class-name getters.
#pragma once

#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"

#include <new>
#include <string>

namespace nTARN100 {

// The string *kText, built on first use and kept for the process; an empty string with -50352
// when it cannot get its memory (a later call tries again). The status is not otherwise
// consulted.
template <const char* const* kText>
const std::string& nameOnce(tStatus2& status) noexcept
{
    static const std::string kEmpty;
    try {
        static const std::string name(*kText);
        return name;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return kEmpty;
    }
}

} // namespace nTARN100
