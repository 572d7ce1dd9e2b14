// The simulated counter writer: the kernel side's writer of a shared circular buffer, which
// publishes the counter pattern (tCounterPattern) in elements of one type.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferAccessor.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedCounterWriterSettings.h"
#include "sim/tSimulatedStopTimeout.h"
#include "wold/base/types.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace nTARN100 {
class iBufferPositionPrimitiveSupervisor;
class tBufferPositionAdapter;
} // namespace nTARN100

namespace nTARNSIM100 {

// Created by the framework under tSimulatedCounterWriterSettings::kSupervisorClassName. Its two
// positions are shared buffer position primitives of the kernel side, which bind to the
// positions the client side announces; their memory is the client's buffer as the kernel side
// sees it (tSimulatedSharedMemoryTwinSupervisor).
//
// linkResource links both position primitives first, then attaches a buffer accessor to them as
// a writer does: the write position its own, the read position its partner one buffer ahead,
// stopping when the partner stores or publishes a status; whole elements; the threshold in bytes,
// saturated. Waits on the read position are bounded by the writer's stop time-out, given to that
// position for as long as the resources are linked.
//
// Control 2 (start) starts one producer thread, which writes the pattern from where the last run
// stopped (element 0 after linkResource) in chunkElements at a time, until elementCount elements
// are published (then finalStatus, when not 0, is signalled to the reader) or it is stopped.
// Control 3 (stop), a cancel, unlinkResource and the destructor end the thread and wait for it;
// a cancel stops the thread before the task runtime tears anything down, so the thread never
// uses a position or memory that goes away. A run that fails keeps its code (getRunStatus).
//
// Threads: the framework's thread drives the lifecycle and the controls; requestCancel and
// commitCancel may come from any thread; the getters from any thread.
class TARN_SIM_EXPORT tSimulatedCounterWriterSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(tSimulatedCounterWriterSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedCounterWriterSupervisor)

public:
    tSimulatedCounterWriterSupervisor() noexcept;
    ~tSimulatedCounterWriterSupervisor() override;
    tSimulatedCounterWriterSupervisor(const tSimulatedCounterWriterSupervisor&) = delete;
    tSimulatedCounterWriterSupervisor& operator=(const tSimulatedCounterWriterSupervisor&) = delete;

    // -89000 for settings of another class; -50001 naming the field for a type without a
    // writer or chunkElements 0.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    // -89000 when a position primitive is missing or is no buffer position primitive.
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    // -50004 when a position primitive serves no position.
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // Start (2): -50004 before linkResource; a start while a run goes on changes nothing.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;

    // Elements published so far (since linkResource).
    u64 getPublishedElements() const noexcept { return _published.load(std::memory_order_acquire); }
    // The code that ended the last run (0 while none failed).
    i32 getRunStatus() const noexcept { return _runStatus.load(std::memory_order_acquire); }
    bool isRunning() const noexcept { return _running.load(std::memory_order_acquire); }
    const ::nBRAE100::tBufferAccessor& getAccessor() const noexcept { return _accessor; }

private:
    void _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    void _stopThread() noexcept;
    void _detach() noexcept;
    void _run() noexcept;
    template <typename T>
    void _produce() noexcept;

    tSimulatedCounterWriterSettings _settings;
    ::nTARN100::iBufferPositionPrimitiveSupervisor* _readSupervisor = nullptr;
    ::nTARN100::iBufferPositionPrimitiveSupervisor* _writeSupervisor = nullptr;
    ::nTARN100::tBufferPositionAdapter* _readAdapter = nullptr; // holds the stop time-out
    ::nBRAE100::tBufferAccessor _accessor;
    bool _resourceLinked = false;
    tSimulatedStopTimeout _timeout;
    std::mutex _threadMutex; // guards _thread against a cancel from another thread
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<u64> _published{0};
    std::atomic<i32> _runStatus{0};
};

} // namespace nTARNSIM100
