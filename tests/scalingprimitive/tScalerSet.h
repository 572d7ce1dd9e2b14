// Real scalers for the scaling primitive tests, made by the factory, with their reference counts.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/scaling/tReferenceCountingScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"
#include "tarn/streams/tDataType.h"

#include <gtest/gtest.h>

#include <vector>

namespace nScalingPrimitiveTest {

// An input i16 channel at byte offset 2 * channel of buffer 0, value = raw * m + b.
inline nTARN100::tScaler channelScaler(u32 channel, f64 m, f64 b)
{
    tStatus2 status;
    nTARN100::iScaler* scaler = nTARN100::tScalerFactory::createInputFormatChangingLinearScaler(
        nTARN100::kDataTypeI16, 0, 2 * channel, 0, m, b, status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    return nTARN100::tScaler(scaler, status);
}

inline u32 referencesOf(const nTARN100::iScaler* scaler)
{
    const auto* counted = nBECK100::identityCast<nTARN100::tReferenceCountingScaler>(
        const_cast<nTARN100::iScaler*>(scaler));
    return counted != nullptr ? counted->getReferenceCount() : 0xFFFFFFFFu;
}

inline std::vector<nTARN100::iScaler*> pointersOf(const std::vector<nTARN100::tScaler>& handles)
{
    std::vector<nTARN100::iScaler*> pointers;
    for (const nTARN100::tScaler& handle : handles)
        pointers.push_back(handle.getScalerPtr());
    return pointers;
}

} // namespace nScalingPrimitiveTest
