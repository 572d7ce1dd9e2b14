// A test scaler that stands in for a child: it records every scale call, fills the scaled array
// with known values on input and keeps the values it is handed on output. Registered with the
// broker under a test name, with a deleter that counts the deletions it performs.
#pragma once

#include "beck/tBrokerFactory.h"
#include "tarn/scaling/tAnalogScaler.h"

#include <cstring>
#include <vector>

namespace nTARN100 {

class tRecordingScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tRecordingScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tRecordingScaler)

public:
    struct tCall
    {
        u32 scaledStride;
        u32 firstSample;
        u32 sampleCount;
        tScaledDataFormat format;
        std::vector<f64> values; // output direction, kScaledF64: the values handed in
    };

    static constexpr const char* kClassName = "tarnTest::tRecordingScaler";

    tRecordingScaler() noexcept { ++liveCount; }
    ~tRecordingScaler() override { --liveCount; }

    // Input direction: value k becomes inputBase + firstSample + k (as the format's type).
    void scale(void* scaledData, u32 scaledStride, void* /*rawBuffers*/[],
               const u32 /*rawStrides*/[], u32 firstSample, u32 sampleCount,
               tScaledDataFormat format, tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return;
        tCall call{scaledStride, firstSample, sampleCount, format, {}};
        u8* scaled = static_cast<u8*>(scaledData);
        for (u32 k = 0; k < sampleCount; ++k) {
            u8* p = scaled + std::size_t{k} * scaledStride;
            if (output) {
                if (format == kScaledF64) {
                    f64 v;
                    std::memcpy(&v, p, sizeof v);
                    call.values.push_back(v);
                }
                continue;
            }
            const i64 value = inputBase + firstSample + k;
            if (format == kScaledF64) {
                const f64 v = static_cast<f64>(value);
                std::memcpy(p, &v, sizeof v);
            } else if (format == kScaledI16) {
                const i16 v = static_cast<i16>(value);
                std::memcpy(p, &v, sizeof v);
            }
        }
        calls.push_back(std::move(call));
        if (raiseOnCall != 0 && calls.size() == raiseAtCall)
            status.raiseCode(raiseOnCall);
    }

    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override
    {
        if (status.isFatal() || bufferIndex != maskBuffer || maskByte >= recordMaskSize)
            return 0;
        recordMask[maskByte] |= 0x0F;
        return 1;
    }

    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override
    {
        writer.writeU8(output ? 1 : 0, status);
    }
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override
    {
        output = reader.readU8(status) != 0;
    }

    bool output = false;
    i64 inputBase = 0;
    u32 maskBuffer = 0;
    u32 maskByte = 0;
    i32 raiseOnCall = 0;
    std::size_t raiseAtCall = 0;
    std::vector<tCall> calls;

    static inline int liveCount = 0;
    static inline int brokerDeletions = 0;

    static void countingDeleter(::nBECK100::tObject* object, i32& status) noexcept
    {
        if (status < 0 || object == nullptr)
            return;
        ++brokerDeletions;
        delete object;
    }
    static void registerClass() noexcept
    {
        ___myClassImplementation.construct(kClassName,
                                           &::nBECK100::concreteFactory<tRecordingScaler>,
                                           &countingDeleter, &___classID);
    }
    static void unregisterClass() noexcept { ___myClassImplementation.destroy(); }
};

} // namespace nTARN100
