// Test doubles of the scaling primitive tests: a runtime facade whose lock can be refused, transfer
// views that answer scripted counts and log what they see, and a strategy that logs the lists it
// is given, all writing into one shared event log so that the order of the calls shows.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalingStrategy.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "tarn/streams/iOutputTransferStrategy.h"

#include <string>
#include <vector>

namespace nScalingPrimitiveTest {

using namespace nTARN100;

using tLog = std::vector<std::string>;

class tFakeFacade : public ::nGILL100::iRuntimeFacade
{
public:
    explicit tFakeFacade(tLog& log) : _log(log) {}

    u32 enter(tStatus2& status) override
    {
        _log.emplace_back("enter");
        if (status.isFatal())
            return 0;
        if (refuseWith != 0) {
            TARN_RAISE(status, refuseWith);
            return 0;
        }
        if (!grant)
            return 0;
        ++held;
        return 1;
    }
    void exit(tStatus2& status) override
    {
        _log.emplace_back("exit");
        --held;
        if (exitCode != 0)
            TARN_RAISE(status, exitCode);
    }

    bool grant = true;  // false: refuse without putting an error into the status
    i32 refuseWith = 0; // non-zero: refuse with this error
    i32 exitCode = 0;   // raised by exit
    int held = 0;       // entries granted and not left

private:
    tLog& _log;
};

// Records the strategy's installed scaler list (through the derived strategy) at transfer time.
class tLoggingStrategy : public tScalingStrategy
{
public:
    explicit tLoggingStrategy(tLog& log) : tScalingStrategy(iScaler::kScaledF64), _log(log) {}

    void setScalerVtr(const std::vector<tScaler>& scalers, tStatus2& status) noexcept override
    {
        _log.emplace_back("setScalerVtr");
        installed.clear();
        for (const tScaler& handle : scalers)
            installed.push_back(handle.getScalerPtr());
        installedList = &scalers;
        tScalingStrategy::setScalerVtr(scalers, status);
    }
    void scaleSamples(u32, u32, u32, const std::vector<void*>&, const std::vector<u32>&,
                      tStatus2&) noexcept override
    {}
    void endScaling(u32 requestedCount, u32 transferred, tStatus2& status) noexcept override
    {
        _log.emplace_back("endScaling " + std::to_string(requestedCount) + " " +
                          std::to_string(transferred) + (status.isFatal() ? " with error" : ""));
    }
    // The list the base keeps a pointer to.
    const std::vector<tScaler>* keptList() const { return scalerVtr; }

    std::vector<iScaler*> installed;
    const std::vector<tScaler>* installedList = nullptr;

private:
    tLog& _log;
};

// Both transfer views: each call logs its arguments and answers `answer` samples (with `code`).
class tScriptedTransfer : public iInputTransferStrategy, public iOutputTransferStrategy
{
public:
    explicit tScriptedTransfer(tLog& log, const tFakeFacade* facade = nullptr)
        : _log(log), _facade(facade)
    {}

    u32 readScaledSamples(u32 count, iScalingStrategy* strategy, iStreamAttributes* attributes,
                          tStatus2& status) override
    {
        return _answer("readScaled", count, strategy, attributes, status);
    }
    u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                       tStatus2& status) override
    {
        return _answer("readRaw", count, destination, attributes, status);
    }
    u32 writeScaledSamples(u32 count, iScalingStrategy* strategy, tStatus2& status) override
    {
        return _answer("writeScaled", count, strategy, nullptr, status);
    }
    u32 writeRawSamples(u32 count, const u8* source, tStatus2& status) override
    {
        return _answer("writeRaw", count, source, nullptr, status);
    }

    u32 answer = 0;
    i32 code = 0;
    const void* lastPointer = nullptr; // strategy, destination or source
    const void* lastAttributes = nullptr;
    int heldDuringCall = -1; // the facade's entries while the transfer ran

private:
    u32 _answer(const char* what, u32 count, const void* pointer, const void* attributes,
                tStatus2& status)
    {
        _log.emplace_back(std::string(what) + " " + std::to_string(count));
        lastPointer = pointer;
        lastAttributes = attributes;
        if (_facade != nullptr)
            heldDuringCall = _facade->held;
        if (status.isFatal())
            return 0;
        if (code != 0)
            TARN_RAISE(status, code);
        return answer;
    }

    tLog& _log;
    const tFakeFacade* _facade;
};

} // namespace nScalingPrimitiveTest
