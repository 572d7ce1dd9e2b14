// Version range checks shared by every platform component.
#include "wold/version/tComponentVersion.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"

// The caller's range must overlap the installed one. With current 5 and oldest compatible 3, upper
// 2 needs an older component, lower 6 a newer one, and 1 to 4 passes.
i32 tComponentVersion::check(tSSVersion upper, tSSVersion lower) const noexcept
{
    _checkCount.fetch_add(1);
    if (upper < lower)
        return kStatusVersionRangeEmpty;
    if (upper < getOldestCompatible())
        return kStatusVersionNeedsOlder;
    if (getCurrent() < lower)
        return kStatusVersionNeedsNewer;
    return 0;
}

// An earlier error skips the check altogether, so _checkCount does not rise either.
void tComponentVersion::compare(tSSVersion upper, tSSVersion lower, i32& status) const noexcept
{
    if (status < 0)
        return;
    status = mergeStatusCodes(status, check(upper, lower));
}

void tComponentVersion::setInstalledForTest(tSSVersion current,
                                            tSSVersion oldestCompatible) noexcept
{
    _current.store(current.getPacked());
    _oldest.store(oldestCompatible.getPacked());
}

// Undoes setInstalledForTest.
void tComponentVersion::restore() noexcept
{
    _current.store(_defaultCurrent);
    _oldest.store(_defaultOldest);
}
