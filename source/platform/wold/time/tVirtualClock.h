// Virtual time for deterministic runs: time advances only while every participant waits.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/iTimebaseSource.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// A discrete-event clock. Threads take part as participants: a registered thread (see
// tVirtualClockParticipant, reserveParticipant/adoptParticipant) counts for as long as it is
// registered; a thread that waits without being registered counts only while it waits. Virtual
// time stands still while any participant runs. When every participant is blocked in one of the
// clock's waits, the clock jumps to the earliest deadline (of a wait or of a scheduled action)
// and releases that one waiter or runs that one action; when several share the earliest
// deadline, one is drawn by the seed and the system settles (all blocked again) before the next
// is drawn, so the order of ties replays by the seed. Participants blocked with no deadline at
// all are a deadlock: reported on stderr and aborted, or handed to a deadlock handler. The clock
// that TARN_CLOCK turns on at start-up has a handler that keeps the clock where it is until a
// wake: such a program's unregistered threads (its main thread first) may still be running and
// wake a waiter, which the clock cannot tell from a deadlock.
//
// A wait is keyed: wake(key) releases every waiter blocked on that key at once, under the clock's
// mutex, so a woken waiter is runnable before the waker can block again and the clock never
// jumps past it. The condition of a wait is evaluated under the clock's mutex and must read only
// atomics (or state the clock's mutex orders); whoever makes it true calls wake(key) afterwards.
// A participant blocked in anything else (a plain mutex or condition variable, a join, a system
// call) counts as running: it stalls the clock while it blocks, so such blocks must end without
// virtual time passing.
//
// Thread safety: every member may be called from any thread. The process clock (enable,
// active) is switched only while no thread uses it.
class TARN_PLATFORM_EXPORT tVirtualClock final : public iTimebaseSource
{
public:
    // A wait's deadline that never comes.
    static constexpr u64 kNoDeadline = ~u64{0};
    // Wall-clock seconds since the Unix epoch at virtual time 0 (2026-01-01T00:00:00Z).
    static constexpr i64 kEpochSeconds = 1767225600;

    explicit tVirtualClock(u64 seed = 0) noexcept;
    ~tVirtualClock() override;
    tVirtualClock(const tVirtualClock&) = delete;
    tVirtualClock& operator=(const tVirtualClock&) = delete;

    // The process clock when virtual time is on, else null (the real-time default). Only this
    // load is paid where real and virtual waits part.
    static tVirtualClock* active() noexcept { return gActive.load(std::memory_order_acquire); }
    // Turns virtual time on for the process (restarted at 0 with the seed) and makes every
    // timebase read it; returns the process clock. Also done at start-up when TARN_CLOCK is
    // "virtual" (seed from TARN_CLOCK_SEED, decimal or 0x-hex, else 0).
    static tVirtualClock& enable(u64 seed) noexcept;
    // Back to real time. No thread may be registered with or waiting on the process clock.
    static void disable() noexcept;

    // Virtual nanoseconds since the clock (re)started.
    u64 now() const noexcept { return _now.load(std::memory_order_acquire); }
    u64 getSeed() const noexcept { return _seed; }
    // Starts again at 0 with a new seed, forgetting scheduled actions. No thread may be
    // registered or waiting.
    void restart(u64 seed) noexcept;

    // iTimebaseSource: the virtual time in nanoseconds.
    u64 getCounterValue() const noexcept override { return now(); }
    u64 getResolutionValue() const noexcept override { return 1; }
    tTimerTimeUnit getResolutionTimeUnit() const noexcept override
    {
        return tTimerTimeUnit::kNanoseconds;
    }

    // Registers the calling thread as a participant (nested calls count once per call).
    void addParticipant() noexcept;
    void removeParticipant() noexcept;
    // For a thread about to be started: the creator counts it as a participant at once, so the
    // clock waits for it, and the new thread takes the returned ticket with adoptParticipant
    // before anything else (and ends with removeParticipant). Tickets are numbered in the order
    // of reservation, which orders tied deadlines before the seed's draw. cancelReservation
    // gives back a ticket whose thread never started.
    u64 reserveParticipant() noexcept;
    void adoptParticipant(u64 ticket) noexcept;
    void cancelReservation() noexcept;
    // Whether the calling thread is registered with this clock.
    bool isParticipant() const noexcept;

    // Blocks until condition() holds (true) or virtual time reaches deadline (false, once the
    // condition was last found false). condition runs under the clock's mutex at entry and after
    // every wake of key; it must not call the clock.
    template <class tCondition>
    bool waitUntil(const void* key, u64 deadline, tCondition condition) noexcept
    {
        struct tHolds final : iCondition
        {
            explicit tHolds(tCondition& given) noexcept : condition(given) {}
            bool holds() const noexcept override { return condition(); }
            tCondition& condition;
        };
        return _wait(key, deadline, tHolds(condition));
    }
    // Releases every waiter blocked on key (a null key wakes nobody).
    void wake(const void* key) noexcept;
    // Blocks until virtual time reaches deadline.
    void sleepUntil(u64 deadline) noexcept;

    // Runs action once virtual time reaches `time` (at once, at the next settling, when it has
    // passed), on the thread that settles the clock, with the clock's mutex released. An action
    // may wake, publish and store statuses but never wait on the clock. Throws std::bad_alloc.
    void schedule(u64 time, std::function<void()> action);

    // Called (under the clock's mutex: it must not call the clock) instead of aborting when
    // every participant waits with no deadline; the clock then stays put until a wake.
    using tDeadlockHandler = void (*)(u64 now, u32 participants, void* context);
    void setDeadlockHandler(tDeadlockHandler handler, void* context) noexcept;

    // For tests: participants (registered and waiting unregistered ones) and blocked waiters.
    u32 getParticipantCount() const noexcept;
    u32 getBlockedCount() const noexcept;

private:
    struct iCondition
    {
        virtual bool holds() const noexcept = 0;

    protected:
        ~iCondition() = default;
    };
    // One blocked thread, on its own stack, linked in ticket order while it is blocked.
    struct tWaiter
    {
        const void* key = nullptr;
        u64 deadline = kNoDeadline;
        u64 ticket = 0;
        bool blocked = false;
        std::condition_variable wakeUp;
        tWaiter* next = nullptr;
    };
    struct tAction
    {
        u64 time = 0;
        u64 order = 0;
        std::function<void()> run;
    };

    bool _wait(const void* key, u64 deadline, const iCondition& condition) noexcept;
    void _link(tWaiter& waiter) noexcept;
    void _release(tWaiter& waiter) noexcept;
    // While every participant is blocked: moves time and releases the next waiter or runs the
    // next action. Called after every change that may leave everybody blocked.
    void _settle(std::unique_lock<std::mutex>& lock) noexcept;
    u64 _draw(u64 count) noexcept;

    static std::atomic<tVirtualClock*> gActive;

    mutable std::mutex _mutex;
    std::atomic<u64> _now{0}; // written under _mutex
    u64 _seed = 0;
    u64 _random = 0;
    u32 _participants = 0; // registered or reserved threads
    u32 _transient = 0;    // unregistered threads inside a wait
    u32 _blocked = 0;      // waiters not yet released
    u32 _actionsRunning = 0;
    u64 _nextTicket = 0;
    u64 _nextTransientTicket = 0;
    u64 _nextActionOrder = 0;
    tWaiter* _waiters = nullptr; // blocked waiters, by ticket
    std::vector<tAction> _actions;
    tDeadlockHandler _deadlockHandler = nullptr;
    void* _deadlockContext = nullptr;
};
