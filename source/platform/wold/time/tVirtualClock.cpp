// Virtual time for deterministic runs: time advances only while every participant waits.
#include "wold/time/tVirtualClock.h"

#include "wold/time/tTimerTimebaseEfficient.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Tickets of unregistered waiters come after every registered one in the order of ties.
constexpr u64 kTransientTickets = u64{1} << 63;

// What the calling thread is registered as: with which clock, under which ticket, how often.
struct tRegistration
{
    // Null whenever depth is 0; the ticket may then be left over from an earlier registration and
    // means nothing.
    const tVirtualClock* clock = nullptr;
    u64 ticket = 0;
    u32 depth = 0;
    // True while this thread runs a scheduled action from _settle, so that _wait can refuse to
    // block inside it.
    bool inAction = false;
};

// One record per thread, which is why a thread can be registered with only one clock at a time.
thread_local tRegistration tlRegistration;

// Misuse of the clock ends the process, since the counts that decide when time may move could no
// longer be relied on.
[[noreturn]] void failUsage(const char* what) noexcept
{
    std::fprintf(stderr, "tVirtualClock: %s\n", what);
    std::abort();
}

// The SplitMix64 generator: state moves on by a fixed step and the result is a scrambled copy of
// it, so equal seeds give equal sequences on every platform.
u64 splitMix(u64& state) noexcept
{
    u64 z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

tVirtualClock& processClock() noexcept
{
    // Never destroyed: threads of static destructors may still read it.
    alignas(tVirtualClock) static unsigned char storage[sizeof(tVirtualClock)];
    static tVirtualClock* clock = new (storage) tVirtualClock;
    return *clock;
}

// A program put on the virtual clock from outside has threads that never registered (its main
// thread, to begin with): they do not hold virtual time back, and the clock cannot see whether
// one of them is about to wake a waiter. So when every registered participant waits without a
// deadline, the clock stays put until a wake, as the same waits would in real time, instead of
// taking it for a deadlock.
void stayPutWhileOthersMayRun(u64 /*now*/, u32 /*participants*/, void* /*context*/) {}

// The start-up choice: TARN_CLOCK=virtual turns virtual time on before main runs.
bool chooseAtStartUp() noexcept
{
    const char* mode = std::getenv("TARN_CLOCK");
    if (mode == nullptr || std::strcmp(mode, "virtual") != 0)
        return false;
    // Base 0 lets the prefix choose the radix: "0x10" is 16, "10" is 10 and "010" is octal 8. Text
    // with no digits or with anything after them, such as "12x", gives seed 0.
    u64 seed = 0;
    if (const char* text = std::getenv("TARN_CLOCK_SEED")) {
        char* end = nullptr;
        seed = std::strtoull(text, &end, 0);
        if (end == text || *end != '\0')
            seed = 0;
    }
    tVirtualClock::enable(seed).setDeadlockHandler(stayPutWhileOthersMayRun, nullptr);
    return true;
}

// Exists for its initializer, which runs the start-up choice during static initialization.
[[maybe_unused]] const bool gChosenAtStartUp = chooseAtStartUp();

} // namespace

// Initialized as a constant, before any dynamic initializer runs, so the pointer stored through
// gChosenAtStartUp is not overwritten although this definition comes later.
std::atomic<tVirtualClock*> tVirtualClock::gActive{nullptr};

tVirtualClock::tVirtualClock(u64 seed) noexcept : _seed(seed), _random(seed) {}

tVirtualClock::~tVirtualClock() = default;

tVirtualClock& tVirtualClock::enable(u64 seed) noexcept
{
    tVirtualClock& clock = processClock();
    // Restart first, publish afterwards: whoever finds the clock through active() or a timebase
    // sees it already at 0 with the new seed.
    clock.restart(seed);
    tTimerTimebaseEfficient::setSourceForTest(&clock);
    gActive.store(&clock, std::memory_order_release);
    return clock;
}

void tVirtualClock::disable() noexcept
{
    tVirtualClock* clock = gActive.exchange(nullptr, std::memory_order_acq_rel);
    if (clock == nullptr)
        return;
    // Only the clock's own installation is taken back; a test source installed since stays.
    iTimebaseSource* previous = tTimerTimebaseEfficient::setSourceForTest(nullptr);
    if (previous != clock)
        tTimerTimebaseEfficient::setSourceForTest(previous);
}

// Resets time, random state, tickets and actions together, since a replay depends on all of them.
// The deadlock handler is kept.
void tVirtualClock::restart(u64 seed) noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_participants != 0 || _transient != 0 || _waiters != nullptr)
        failUsage("restarted while threads take part");
    _now.store(0, std::memory_order_release);
    _seed = seed;
    _random = seed;
    _nextTicket = 0;
    _nextTransientTicket = 0;
    _nextActionOrder = 0;
    _actions.clear();
}

void tVirtualClock::addParticipant() noexcept
{
    tRegistration& self = tlRegistration;
    if (self.clock == this && self.depth != 0) {
        ++self.depth;
        return;
    }
    // Reached with a depth only when the registration belongs to another clock.
    if (self.depth != 0)
        failUsage("a thread takes part in two clocks");
    adoptParticipant(reserveParticipant());
}

// Needs no _settle: one more participant that is not blocked can only hold time back. The first
// ticket is 1.
u64 tVirtualClock::reserveParticipant() noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    ++_participants;
    return ++_nextTicket;
}

void tVirtualClock::adoptParticipant(u64 ticket) noexcept
{
    tRegistration& self = tlRegistration;
    if (self.depth != 0)
        failUsage("a registered thread adopts a second ticket");
    self.clock = this;
    self.ticket = ticket;
    self.depth = 1;
}

void tVirtualClock::removeParticipant() noexcept
{
    tRegistration& self = tlRegistration;
    if (self.clock != this || self.depth == 0)
        failUsage("a thread leaves without being registered");
    // Only the outermost call gives up the place; inner ones just undo their own addParticipant.
    if (--self.depth != 0)
        return;
    self.clock = nullptr;
    cancelReservation();
}

// Settles after counting down, because the thread that left may have been the only one still
// running. The caller may then run due actions itself.
void tVirtualClock::cancelReservation() noexcept
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_participants == 0)
        failUsage("more participants leave than came");
    --_participants;
    _settle(lock);
}

bool tVirtualClock::isParticipant() const noexcept
{
    return tlRegistration.clock == this && tlRegistration.depth != 0;
}

// Keeps the list sorted by ticket: 3 goes between 1 and 4. _settle counts due waiters along this
// list, so the draw among registered threads does not depend on which of them blocked first in
// real time.
void tVirtualClock::_link(tWaiter& waiter) noexcept
{
    tWaiter** place = &_waiters;
    while (*place != nullptr && (*place)->ticket < waiter.ticket)
        place = &(*place)->next;
    waiter.next = *place;
    *place = &waiter;
    waiter.blocked = true;
    ++_blocked;
}

// Counts the waiter as running from this moment, not from when its thread gets going, so time
// cannot jump past it in between. The caller holds the mutex, which keeps the waiter's stack
// object alive through the notify.
void tVirtualClock::_release(tWaiter& waiter) noexcept
{
    for (tWaiter** place = &_waiters; *place != nullptr; place = &(*place)->next) {
        if (*place == &waiter) {
            *place = waiter.next;
            break;
        }
    }
    waiter.next = nullptr;
    waiter.blocked = false;
    --_blocked;
    waiter.wakeUp.notify_one();
}

bool tVirtualClock::_wait(const void* key, u64 deadline, const iCondition& condition) noexcept
{
    const tRegistration& self = tlRegistration;
    // Time stands still while an action runs, so a wait inside one could block the very thread
    // that has to move the clock.
    if (self.inAction)
        failUsage("a scheduled action waits on the clock");
    std::unique_lock<std::mutex> lock(_mutex);
    const bool registered = self.clock == this && self.depth != 0;
    tWaiter waiter;
    waiter.key = key;
    waiter.deadline = deadline;
    waiter.ticket = registered ? self.ticket : kTransientTickets + ++_nextTransientTicket;
    if (!registered)
        ++_transient;
    bool held = false;
    for (;;) {
        // Tested before the deadline, so a condition that holds exactly at the deadline still
        // returns true.
        if (condition.holds()) {
            held = true;
            break;
        }
        if (_now.load(std::memory_order_relaxed) >= deadline)
            break;
        _link(waiter);
        // This may release the very waiter just linked, or drop the mutex for an action that wakes
        // it. The loop below tests blocked first, so such a release is not lost, and spurious
        // wake-ups are ignored.
        _settle(lock);
        while (waiter.blocked)
            waiter.wakeUp.wait(lock);
    }
    // An unregistered thread stops counting once its wait ends, which can leave all the others
    // blocked, so the clock is settled again.
    if (!registered) {
        --_transient;
        _settle(lock);
    }
    return held;
}

void tVirtualClock::wake(const void* key) noexcept
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> guard(_mutex);
    tWaiter* waiter = _waiters;
    while (waiter != nullptr) {
        // Read before _release, which unlinks the waiter and clears its next.
        tWaiter* const next = waiter->next;
        if (waiter->key == key)
            _release(*waiter);
        waiter = next;
    }
}

// Waits with a null key, which wake ignores, and a condition that never holds, so only the
// deadline ends it.
void tVirtualClock::sleepUntil(u64 deadline) noexcept
{
    waitUntil(nullptr, deadline, [] { return false; });
}

void tVirtualClock::schedule(u64 time, std::function<void()> action)
{
    std::unique_lock<std::mutex> lock(_mutex);
    _actions.push_back(tAction{time, _nextActionOrder++, std::move(action)});
    // Everybody may be blocked already when an unregistered thread schedules; the action can then
    // run right here, before schedule returns.
    _settle(lock);
}

void tVirtualClock::setDeadlockHandler(tDeadlockHandler handler, void* context) noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    _deadlockHandler = handler;
    _deadlockContext = context;
}

u32 tVirtualClock::getParticipantCount() const noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _participants + _transient;
}

u32 tVirtualClock::getBlockedCount() const noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _blocked;
}

// Returns an index below count. A single candidate uses up no random number, so only real ties
// advance the sequence.
u64 tVirtualClock::_draw(u64 count) noexcept
{
    return count <= 1 ? 0 : splitMix(_random) % count;
}

void tVirtualClock::_settle(std::unique_lock<std::mutex>& lock) noexcept
{
    for (;;) {
        const u32 taking = _participants + _transient;
        // With nobody taking part, 0 blocked would equal 0 taking and pass for a deadlock. A
        // running action also holds the clock, including against calls to _settle made from inside
        // it.
        if (taking == 0 || _actionsRunning != 0 || _blocked != taking)
            return;
        // Everybody waits: the earliest deadline of a wait or an action comes next.
        u64 earliest = kNoDeadline;
        for (const tWaiter* waiter = _waiters; waiter != nullptr; waiter = waiter->next)
            earliest = waiter->deadline < earliest ? waiter->deadline : earliest;
        for (const tAction& action : _actions)
            earliest = action.time < earliest ? action.time : earliest;
        if (earliest == kNoDeadline && _actions.empty()) {
            const u64 at = _now.load(std::memory_order_relaxed);
            if (_deadlockHandler != nullptr) {
                _deadlockHandler(at, taking, _deadlockContext);
                return;
            }
            std::fprintf(stderr,
                         "tVirtualClock: deadlock at %" PRIu64
                         " ns: all %u participants wait without a deadline\n",
                         at, taking);
            std::abort();
        }
        // An action scheduled for a time already past is due at once and must not move the clock
        // back.
        if (earliest > _now.load(std::memory_order_relaxed))
            _now.store(earliest, std::memory_order_release);
        const u64 now = _now.load(std::memory_order_relaxed);
        // The due ones: waiters in ticket order, then actions in the order they were scheduled.
        u64 due = 0;
        for (const tWaiter* waiter = _waiters; waiter != nullptr; waiter = waiter->next)
            due += waiter->deadline <= now ? 1 : 0;
        std::vector<tAction>::iterator firstAction = _actions.end();
        u64 dueActions = 0;
        for (auto it = _actions.begin(); it != _actions.end(); ++it) {
            if (it->time <= now) {
                ++dueActions;
                if (firstAction == _actions.end() || it->order < firstAction->order)
                    firstAction = it;
            }
        }
        // At least one candidate is due here. With two due waiters and two due actions, picks 0
        // and 1 are the waiters, and 2 and 3 become actions 0 and 1 once due is subtracted.
        u64 pick = _draw(due + dueActions);
        if (pick < due) {
            for (tWaiter* waiter = _waiters; waiter != nullptr; waiter = waiter->next) {
                if (waiter->deadline <= now && pick-- == 0) {
                    // One release is enough: that thread now runs, and remaining ties are drawn
                    // when everybody is blocked again.
                    _release(*waiter);
                    return;
                }
            }
        }
        pick -= due;
        // The pick-th due action in scheduling order.
        auto chosen = firstAction;
        // Each round steps to the due action with the next higher order. It finds one every time,
        // as pick is below dueActions.
        while (pick != 0) {
            auto next = _actions.end();
            for (auto it = _actions.begin(); it != _actions.end(); ++it) {
                if (it->time <= now && it->order > chosen->order &&
                    (next == _actions.end() || it->order < next->order))
                    next = it;
            }
            chosen = next;
            --pick;
        }
        // Taken out of the vector before unlocking, because the action may schedule others and so
        // move the elements.
        std::function<void()> run = std::move(chosen->run);
        _actions.erase(chosen);
        ++_actionsRunning;
        lock.unlock();
        tlRegistration.inAction = true;
        if (run)
            run();
        tlRegistration.inAction = false;
        // Goes round again, since the action may have woken nobody and the next deadline must then
        // be served.
        lock.lock();
        --_actionsRunning;
    }
}
