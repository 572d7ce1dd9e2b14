// The task's runtime facade: a reentrant platform lock, with a switch that refuses entry.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <atomic>

class iSync;

namespace nGILL100 {

class TARN_PLATFORM_EXPORT tRuntimeFacade final : public iRuntimeFacade
{
public:
    // Opens the lock; when that fails (status gets the platform's code), every entry is refused.
    explicit tRuntimeFacade(tStatus2& status) noexcept;
    tRuntimeFacade(const tRuntimeFacade&) = delete;
    tRuntimeFacade& operator=(const tRuntimeFacade&) = delete;
    // No thread may still hold or wait for the lock.
    ~tRuntimeFacade() override;

    // Waits without bound for the lock. Refused (returning 0 with -88702) while refuseEntry is
    // set or when the lock could not be opened.
    u32 enter(tStatus2& status) override;
    // Releases one entry of the calling thread; -50001 when it holds none. It releases even when
    // status already holds an error, since a caller that drops an entry on its error path would
    // otherwise keep the lock for ever; the error is kept and nothing new is merged into it then.
    void exit(tStatus2& status) override;

    // Like enter, but gives up after timeoutMilliseconds (0 only polls) and then returns 0
    // without touching status.
    u32 tryEnter(u32 timeoutMilliseconds, tStatus2& status) noexcept;

    // Makes every later entry fail, as a framework does that is shutting down; for tests of the
    // refused paths. Entries already granted stay valid and are left as usual.
    void setRefuseEntry(bool refuse) noexcept { _refuseEntry.store(refuse); }
    bool getRefuseEntry() const noexcept { return _refuseEntry.load(); }

private:
    u32 _enter(u32 timeoutMilliseconds, tStatus2& status) noexcept;

    iSync* _lock = nullptr; // owned, from syncOpen
    std::atomic<bool> _refuseEntry{false};
};

} // namespace nGILL100
