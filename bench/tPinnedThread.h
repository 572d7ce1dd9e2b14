// Pins the calling thread to one of the processors the process had at start-up, for the life of
// the object, so that the pipes of the benchmarks run on the same two processors every time.
#pragma once

#include <pthread.h>
#include <sched.h>

// The pipes put their two threads on two fixed processors (the first two this process may use),
// the same for every pipe, so that runs compare like with like: where the scheduler puts two
// threads changes the traffic between them by a factor of two or more on a virtual machine.
// The processors are those of the process at start-up: a thread started by a pinned thread
// inherits its single processor.
inline cpu_set_t affinityAtStartUp() noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        CPU_ZERO(&set);
    return set;
}
inline const cpu_set_t kStartUpProcessors = affinityAtStartUp();

class tPinnedThread
{
public:
    explicit tPinnedThread(unsigned which) noexcept
    {
        if (pthread_getaffinity_np(pthread_self(), sizeof _previous, &_previous) != 0)
            return;
        unsigned seen = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &kStartUpProcessors) || seen++ != which)
                continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            _pinned = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
            return;
        }
    }
    ~tPinnedThread()
    {
        if (_pinned)
            pthread_setaffinity_np(pthread_self(), sizeof _previous, &_previous);
    }
    tPinnedThread(const tPinnedThread&) = delete;
    tPinnedThread& operator=(const tPinnedThread&) = delete;

private:
    cpu_set_t _previous{};
    bool _pinned = false;
};
