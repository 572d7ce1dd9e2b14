// Every status code that the library raises or interprets, as named constants.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

enum tStatusCode : i32 {
    kStatusSuccess = 0,

    // Versions
    kStatusVersionRangeEmpty = -50000,

    // Parameters
    kStatusScalerParameterInvalid = -50001,
    kStatusVersionNeedsNewer = -50252,
    kStatusVersionNeedsOlder = -50253,

    // Timers, positions, memory
    kStatusTimerState = -50006,
    kStatusPositionBeforeStart = -50007,
    kStatusTimerNotRunning = -50104,
    kStatusReservedOptionSet = -50256,
    kStatusOutOfMemory = -50352,
    kStatusDispatcherChannelClosed = -50503,

    // Broker and framework
    kStatusAbstractClass = -88306,
    kStatusStoredCountBeyondEnd = -88313,
    kStatusPartnerNothingToDo = -88700,
    kStatusRuntimeRefusedEntry = -88702,
    kStatusPartnerNothingToRelease = -88709,
    kStatusCancelled = -88710,
    kStatusWrongClass = -89000,

    // Input stream reads
    kStatusReadBeforeFirstSample = -200277,
    kStatusReadBeyondFinishedAcquisition = -200278,
    kStatusReadOverwritten = -200279,
    kStatusReadReferenceUnknown = -200281,
    kStatusReadNoReferenceTrigger = -200282,
    kStatusReadTimedOut = -200284,
    kStatusReadNoDataNotRunning = -200286,

    // Output stream writes
    kStatusWriteBeforeFirstSample = -200287,
    kStatusWriteGenerationFinished = -200288,
    kStatusWriteUnderflow = -200289,
    kStatusWriteNoRoomRunning = -200292,
    kStatusWriteNoRoomBeforeStart = -200293,
    kStatusWriteTooLittleBeforeStart = -200294,
    kStatusWriteOnlyBeforeStart = -200295,
    kStatusWriteNotAllowedWhileRunning = -200297,
    kStatusStartBeforeWrite = -200462,

    // Scaling
    kStatusScalerWidthMismatch = -200463,
    kStatusChannelCountMismatch = -200464,
    kStatusValueOutsideLimits = -200561,
    kStatusDigitalLineValueInvalid = -200562,
    kStatusDigitalInputOnePortTooManyPorts = -200563,
    kStatusDigitalInputFourPortTooManyPorts = -200564,
    kStatusDigitalOutputOnePortTooManyPorts = -200565,
    kStatusDigitalOutputFourPortTooManyPorts = -200566,
    kStatusScalerTableInvalid = -200567,
    kStatusDigitalChannelOutsideRecord = -200568,
    kStatusChannelNamesNoScaler = -200569,

    // Partners
    kStatusPartnerFailed = -223800,

    // Warnings
    kStatusClockWentBackwards = 50202,
    kStatusNoDataYet = 50400,
    kStatusDataOverwritten = 50410,
    kStatusReaderAhead = 50411,
    kStatusArrayFull = 88800,
    kStatusCoercedToUpperLimit = 200021,
    kStatusCoercedToLowerLimit = 200022,
    kStatusPartnerFinished = 223800,
    kStatusPartnerLappedThisSide = 223801,
    kStatusPartnerBehindThisSide = 223802,
};

} // namespace nTARN100
