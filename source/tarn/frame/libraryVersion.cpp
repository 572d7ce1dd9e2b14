// The library's versions and the check of a client's accepted range against them.
#include "tarn/frame/libraryVersion.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/diag/ssprintf.h"

namespace nTARN100 {

namespace {

// Holds the range of versions this library can stand in for, from the oldest compatible one to the
// current one, and tests a client's accepted range against it. The two getters cannot fail and
// leave their status argument alone. compareVersion accepts when the two ranges overlap; otherwise
// it merges an error into the caller's status and prints both ranges.
constexpr tSSVersion kCurrentVersion(0x0100C000u);
constexpr tSSVersion kOldestCompatibleVersion(0x01004E28u);

} // namespace

tSSVersion getCurrentVersion(i32& /*status*/) noexcept
{
    return kCurrentVersion;
}

tSSVersion getOldestCompatibleVersion(i32& /*status*/) noexcept
{
    return kOldestCompatibleVersion;
}

void compareVersion(const tSSVersion& upperBound, const tSSVersion& lowerBound, i32& status,
                    const char* componentName) noexcept
{
    // A status that already holds an error is left as it is, and nothing is printed.
    if (status < 0)
        return;
    i32 code = kStatusSuccess;
    // An empty client range is caught first, because the two overlap tests below mean nothing for
    // it. Touching ends count as overlap: an upper bound equal to the oldest compatible version
    // passes.
    if (upperBound < lowerBound)
        code = kStatusVersionRangeEmpty;
    else if (upperBound < kOldestCompatibleVersion)
        code = kStatusVersionNeedsOlder;
    else if (kCurrentVersion < lowerBound)
        code = kStatusVersionNeedsNewer;
    status = tStatus2::mergeCodes(status, code);
    if (status >= 0)
        return;

    char lower[tSSVersion::kTextCapacity];
    char upper[tSSVersion::kTextCapacity];
    char oldest[tSSVersion::kTextCapacity];
    char current[tSSVersion::kTextCapacity];
    lowerBound.toStringInterface(lower);
    upperBound.toStringInterface(upper);
    kOldestCompatibleVersion.toStringInterface(oldest);
    kCurrentVersion.toStringInterface(current);
    if (componentName != nullptr) {
        ssprintf("[%s] version check failed.  Component %s desires the range %s - %s however the "
                 "installed range is %s - %s\n",
                 kComponentName, componentName, lower, upper, oldest, current);
    } else {
        ssprintf("[%s] version check failed.  The calling component desires the range %s - %s "
                 "however the installed range is %s - %s\n",
                 kComponentName, lower, upper, oldest, current);
    }
}

} // namespace nTARN100
