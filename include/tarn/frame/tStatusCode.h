// The status codes that the library raises or interprets. Each code has one name in the list of
// the lowest layer that raises it; this header brings every platform layer's list in too, so all
// codes the library deals with are reachable from here.
#pragma once

#include "beck/beckStatus.h"
#include "brae/braeStatus.h"
#include "cairn/cairnStatus.h"
#include "fell/fellStatus.h"
#include "wold/base/tStatusListEntry.h"
#include "wold/base/woldStatus.h"

// One table holds the name, code and text of each status the library itself adds, and a user of
// the table passes in a macro X that decides what an entry turns into. Errors are negative and the
// warnings at the end positive, so the sign of a new code has to match its kind. Every line but
// the last ends in a backslash, and an entry appended at the end needs one added to the line
// before it. Notes inside must use the block form: lines are joined before comments are removed,
// so a double slash would swallow all entries after it.
#define TARN_LIBRARY_STATUS_LIST(X)                                                                \
    /* Timers and settings */                                                                      \
    X(kStatusTimerNotRunning, -50104,                                                              \
      "A sleep until expiry was asked of a time-out timer that is not running.")                   \
    X(kStatusReservedOptionSet, -50256, "The settings carry a reserved option that must be zero.") \
    X(kStatusDispatcherChannelClosed, -50503, "The dispatcher channel was already closed.")        \
    /* Partners */                                                                                 \
    X(kStatusPartnerNothingToDo, -88700, "The partner reported that the request needs no action.") \
    X(kStatusPartnerNothingToRelease, -88709,                                                      \
      "The partner reported that there was nothing to release.")                                   \
    X(kStatusCancelled, -88710, "The operation was cancelled.")                                    \
    X(kStatusStreamResultBeyondRequest, -88711,                                                    \
      "A stream reported more samples than it was asked for; the result was clamped.")             \
    X(kStatusProxyReplyTooShort, -88712,                                                           \
      "The kernel side's reply to a stream proxy was shorter than its layout.")                    \
    X(kStatusProxyNotConnected, -88713, "The stream proxy has no open dispatcher channel.")        \
    /* Input stream reads */                                                                       \
    X(kStatusReadBeforeFirstSample, -200277, "The requested read position lies before sample 0.")  \
    X(kStatusReadBeyondFinishedAcquisition, -200278,                                               \
      "The acquisition has finished and the requested samples lie beyond its end.")                \
    X(kStatusReadOverwritten, -200279, "Samples were overwritten before or while they were read.") \
    X(kStatusReadReferenceUnknown, -200281,                                                        \
      "The reference position did not become known within the time-out.")                          \
    X(kStatusReadNoReferenceTrigger, -200282,                                                      \
      "A reference-trigger position was requested from an acquisition without one.")               \
    X(kStatusReadTimedOut, -200284, "The requested samples did not arrive within the time-out.")   \
    X(kStatusReadNoDataNotRunning, -200286, "No data is available and the stream is not running.") \
    /* Output stream writes */                                                                     \
    X(kStatusWriteBeforeFirstSample, -200287,                                                      \
      "The requested write position lies before sample 0.")                                        \
    X(kStatusWriteGenerationFinished, -200288,                                                     \
      "The output generation has finished before the write could be done.")                        \
    X(kStatusWriteUnderflow, -200289,                                                              \
      "The device has already generated samples beyond the position being written.")               \
    X(kStatusWriteNoRoomRunning, -200292,                                                          \
      "There was no room in the output buffer within the time-out.")                               \
    X(kStatusWriteNoRoomBeforeStart, -200293,                                                      \
      "The output buffer is full before the start; the rest of the data does not fit.")            \
    X(kStatusWriteTooLittleBeforeStart, -200294,                                                   \
      "Too few bytes were written before the start of the output stream.")                         \
    X(kStatusWriteOnlyBeforeStart, -200295,                                                        \
      "The output stream accepts writes only before the start.")                                   \
    X(kStatusWriteNotAllowedWhileRunning, -200297,                                                 \
      "The operation is not allowed while the output stream runs in write-before-start-only "      \
      "mode, or it has no sample counter.")                                                        \
    X(kStatusStartBeforeWrite, -200462,                                                            \
      "The output stream cannot start before any data was written.")                               \
    /* Scaling */                                                                                  \
    X(kStatusScalerWidthMismatch, -200463,                                                         \
      "A channel's scaler width differs from the expected width or exceeds the limit.")            \
    X(kStatusChannelCountMismatch, -200464,                                                        \
      "The number of channels differs from the number expected.")                                  \
    X(kStatusValueOutsideLimits, -200561,                                                          \
      "A value lies outside the scaled limits of the limit-verifying scaler.")                     \
    X(kStatusDigitalLineValueInvalid, -200562, "A digital output line value is neither 0 nor 1.")  \
    X(kStatusDigitalInputOnePortTooManyPorts, -200563,                                             \
      "The one-port digital input format was given two or more ports.")                            \
    X(kStatusDigitalInputFourPortTooManyPorts, -200564,                                            \
      "The four-port digital input format was given five or more ports.")                          \
    X(kStatusDigitalOutputOnePortTooManyPorts, -200565,                                            \
      "The one-port digital output format was given two or more ports.")                           \
    X(kStatusDigitalOutputFourPortTooManyPorts, -200566,                                           \
      "The four-port digital output format was given five or more ports.")                         \
    X(kStatusScalerTableInvalid, -200567,                                                          \
      "The table scaler has no points, or fewer Y values than X values.")                          \
    X(kStatusDigitalChannelOutsideRecord, -200568,                                                 \
      "The digital channel has no port, or a port or line lies outside its line mask or the "      \
      "sample record.")                                                                            \
    X(kStatusChannelNamesNoScaler, -200569,                                                        \
      "A channel ID names no scaler of the scaler list, or an empty scaler handle.")               \
    /* Warnings */                                                                                 \
    X(kStatusClockWentBackwards, 50202,                                                            \
      "The platform clock went backwards while a time-out was running.")                           \
    X(kStatusCoercedToUpperLimit, 200021, "A value was coerced to the upper coercion limit.")      \
    X(kStatusCoercedToLowerLimit, 200022, "A value was coerced to the lower coercion limit.")

namespace nTARN100 {

// Expands the table once, handing each entry to TARN_STATUS_CONSTANT as three arguments:
// X(kStatusCancelled, -88710, "The operation was cancelled.") becomes
// TARN_STATUS_CONSTANT(kStatusCancelled, -88710, "The operation was cancelled."). The table puts
// no separator between entries and none follows here, so the entry macro has to bring whatever
// ends its own output. Texts split over two literals, as for kStatusWriteNotAllowedWhileRunning,
// still arrive as one argument because adjacent literals join; the first piece therefore keeps its
// trailing space. The expansion stands inside the namespace, so what it declares belongs to
// nTARN100, whereas the table macro itself ignores namespaces and is visible to every includer.
TARN_LIBRARY_STATUS_LIST(TARN_STATUS_CONSTANT)

} // namespace nTARN100
