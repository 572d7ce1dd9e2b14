// The link through which open refresh channels reach their device, which it may outlive.
#pragma once

#include "sim/iSimulatedRefreshTarget.h"

#include <mutex>

namespace nTARNSIM100 {

// Shared by the registration and every channel opened on it. A call holds mutex while it talks
// to target, so clearing target under mutex waits for a call in progress and ends all later ones.
struct tSimulatedRefreshLink
{
    std::mutex mutex;
    iSimulatedRefreshTarget* target = nullptr;
};

} // namespace nTARNSIM100
