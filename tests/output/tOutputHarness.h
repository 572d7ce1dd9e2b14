// An output stream supervisor driven directly, with a partner that stands for its dispatcher (and
// for a sample counter): it records the controls it gets, keeps the buffer description, and lets
// a test move the read position by hand.
#pragma once

#include "brae/tBufferPosition.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/tPrimitiveSupervisorMap.h"
#include "cairn/tRuntimeFacade.h"
#include "output/tBufferOutputStreamUserModeSupervisor.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/tBufferDescriptionBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace nOutputTest {

using nTARN100::tBufferOutputStreamUserModeSettings;
using nTARN100::tBufferOutputStreamUserModeSupervisor;
using nTARN100::tWriteLocation;

inline constexpr u32 kStreamID = 1;
inline constexpr u32 kDispatcherID = 2;
inline constexpr u32 kCounterID = 3;
inline constexpr u32 kRecordBytes = 16; // four u32 channels
inline constexpr u32 kCounterCode = 77;
inline constexpr u32 kLongWaitMs = 30000; // generous: never reached on a working stream

// The value of channel c of sample record n; every byte of a record depends on n.
inline u32 recordWord(u64 n, u32 c)
{
    return static_cast<u32>(n * 4 + c) ^ 0x5A5A0000u;
}
// count records starting at sample number first.
std::vector<u8> makeRecords(u64 first, u32 count);

// Stands for the dispatcher (or the sample counter) of an output stream.
class tTestPartner final : public nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(tTestPartner, nGILL100::iPrimitiveSupervisor)

public:
    // Room for the codes of a whole test, so that recording one allocates nothing (the memory
    // fault sweeps must fail only the stream's allocations).
    tTestPartner() { _codes.reserve(256); }
    void initialize(const nGILL100::iPrimitiveSettings&, nGILL100::iRuntimeFacade*,
                    tStatus2&) override
    {}
    void deploy(const nGILL100::iPrimitiveSettings&, tStatus2&) override {}
    void link(nGILL100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserveResource(tStatus2&) override {}
    void linkResource(tStatus2&) override {}
    void unlinkResource(tStatus2&) override {}
    void releaseResource(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    // Records the code. 256 keeps the description; 257 forgets it; kCounterCode answers the
    // counter's 12-byte reply. answer256 and answer257 are raised for those codes.
    void control(u32 code, nGILL100::iControlParameterBlock* in,
                 nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2&) override {}
    void commitCancel(tStatus2&) override {}

    std::vector<u32> codes() const;
    bool described() const { return _described.load(); }
    const nTARN100::tBufferDescriptionBlock& description() const { return _description; }
    nBRAE100::tBufferPosition* readPosition() const;
    nBRAE100::tBufferPosition* writePosition() const;
    nTARN100::tSharedBusyCell* cell(u32 index) const;
    u8* buffer() const;
    // Publishes the read position (as the dispatcher would), with a status code.
    void consumeTo(u64 bytes, i32 code = 0) const;
    u64 written() const;

    std::atomic<i32> answer256{0};
    std::atomic<i32> answer257{0};
    // The sample counter's reply.
    std::atomic<u64> counterCount{0};
    std::atomic<u32> counterCode{0};
    std::atomic<u32> counterCalls{0};

private:
    mutable std::mutex _mutex;
    std::vector<u32> _codes;
    nTARN100::tBufferDescriptionBlock _description;
    std::atomic<bool> _described{false};
};

// The stream with its dispatcher (and, when asked, a sample counter) in one map and facade.
class tOutputHarness
{
public:
    tOutputHarness();
    ~tOutputHarness();
    tOutputHarness(const tOutputHarness&) = delete;
    tOutputHarness& operator=(const tOutputHarness&) = delete;

    static tBufferOutputStreamUserModeSettings makeSettings(u32 bufferSamples,
                                                            u32 sampleBytes = kRecordBytes);
    // initialize, link and reserveResource; the status of the first that failed.
    tStatus2 build(const tBufferOutputStreamUserModeSettings& settings);
    tStatus2 control(u32 code);
    void release();

    struct tWrite
    {
        u32 count = 0;
        tStatus2 status;
    };
    // count records numbered from first, written at the location.
    tWrite write(u64 first, u32 count, tWriteLocation::tReference reference, i32 offset,
                 u32 timeoutMs = 0);
    // channel 0 of the record in the buffer that holds sample n (at n * S mod the buffer).
    u32 recordAt(u64 n) const;
    // The record at sample n holds record number expected, whole.
    bool holds(u64 n, u64 expected) const;

    tStatus2 facadeStatus;
    nGILL100::tRuntimeFacade facade{facadeStatus};
    tTestPartner dispatcher;
    tTestPartner counter;
    nGILL100::tPrimitiveSupervisorMap map;
    tBufferOutputStreamUserModeSupervisor stream;
};

// The numbered entry of a status description as a number (0 when absent).
i64 entryValue(const tStatus2& status, u32 number);

} // namespace nOutputTest
