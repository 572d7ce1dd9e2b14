// The byte destination (input) and byte source (output) that hands every contiguous window of a
// buffered transfer straight to the client's scaling strategy.
#pragma once

#include "fell/iReadable.h"
#include "fell/iWriteable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iScalingStrategy.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// A stream's read writes each window of the ring into it, a stream's write reads each window of
// the ring from it. For a window of n bytes at p it calls the strategy's
// scaleSamples(requested, handed over so far, n / stride, {p}, {stride}) and counts the samples
// handed over: the strategy converts straight out of (into) the ring, no copy in between. Only
// whole records are taken (a window of whole records is taken whole). Its room is unlimited
// (0xFFFFFFFF); single elements are refused; flush, reset and skip do nothing.
//
// The one-entry buffer and stride lists are made once (reserve) and kept, so that a transfer
// allocates nothing. Used by one transfer at a time; keeps the strategy only for the transfer.
class TARN_EXPORT tScalingStrategyAdapter final : public ::nFELL100::iWriteable<u8>,
                                                  public ::nFELL100::iReadable<u8>
{
public:
    tScalingStrategyAdapter() noexcept = default;
    ~tScalingStrategyAdapter() override;
    tScalingStrategyAdapter(const tScalingStrategyAdapter&) = delete;
    tScalingStrategyAdapter& operator=(const tScalingStrategyAdapter&) = delete;

    // Makes the two one-entry lists (-50352 without memory); once is enough.
    void reserve(tStatus2& status) noexcept;
    bool isReserved() const noexcept { return _rawBuffers.size() == 1; }
    // Starts a transfer of requestedCount samples of stride bytes each into or out of strategy
    // (not owned, not null); 0 samples handed over. stride must not be 0.
    void prepare(iScalingStrategy* strategy, u32 requestedCount, u32 stride) noexcept;
    u32 getTransferred() const noexcept { return _transferred; }
    u32 getStride() const noexcept { return _stride; }

    // iWriteable<u8>: a window of the input ring.
    u32 write(const u8* p, u32 n, tStatus2& status) noexcept override;
    bool writeOne(const u8& value, tStatus2& status) noexcept override;
    void flush(tStatus2& status) noexcept override;
    u32 space(tStatus2& status) noexcept override;
    // Both interfaces' reset: does nothing.
    void reset(tStatus2& status) noexcept override;

    // iReadable<u8>: a window of the output ring, to be filled.
    u32 read(u8* p, u32 n, tStatus2& status) noexcept override;
    bool readOne(u8& value, tStatus2& status) noexcept override;
    u32 skip(u32 n, tStatus2& status) noexcept override;
    u32 available(tStatus2& status) noexcept override;

private:
    u32 _hand(u8* p, u32 n, tStatus2& status) noexcept;

    iScalingStrategy* _strategy = nullptr; // the client's, for the current transfer
    u32 _requested = 0;
    u32 _transferred = 0;
    u32 _stride = 1;
    std::vector<void*> _rawBuffers; // one entry: the current window
    std::vector<u32> _rawStrides;   // one entry: the stride
};

} // namespace nTARN100
