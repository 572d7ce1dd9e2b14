// The message table, sorted by code so that lookups can use a binary search.
#include "moss/tStatusMessageTable.h"

#include <algorithm>

namespace {

// Keep sorted by code.
constexpr tStatusMessageTable::tEntry kEntries[] = {
    {-223800, "The partner side of the buffer failed; its status is embedded."},
    {-200569, "A channel ID names no scaler of the scaler list, or an empty scaler handle."},
    {-200568, "The digital channel has no port, or a port or line lies outside its line mask or "
              "the sample record."},
    {-200567, "The table scaler has no points, or fewer Y values than X values."},
    {-200566, "The four-port digital output format was given five or more ports."},
    {-200565, "The one-port digital output format was given two or more ports."},
    {-200564, "The four-port digital input format was given five or more ports."},
    {-200563, "The one-port digital input format was given two or more ports."},
    {-200562, "A digital output line value is neither 0 nor 1."},
    {-200561, "A value lies outside the scaled limits of the limit-verifying scaler."},
    {-200464, "The number of channels differs from the number expected."},
    {-200463, "A channel's scaler width differs from the expected width or exceeds the limit."},
    {-200462, "The output stream cannot start before any data was written."},
    {-200297, "The operation is not allowed while the output stream runs in write-before-start-only mode, or it has no sample counter."},
    {-200295, "The output stream accepts writes only before the start."},
    {-200294, "Too few bytes were written before the start of the output stream."},
    {-200293, "The output buffer is full before the start; the rest of the data does not fit."},
    {-200292, "There was no room in the output buffer within the time-out."},
    {-200289, "The device has already generated samples beyond the position being written."},
    {-200288, "The output generation has finished before the write could be done."},
    {-200287, "The requested write position lies before sample 0."},
    {-200286, "No data is available and the stream is not running."},
    {-200284, "The requested samples did not arrive within the time-out."},
    {-200282, "A reference-trigger position was requested from an acquisition without one."},
    {-200281, "The reference position did not become known within the time-out."},
    {-200279, "Samples were overwritten before or while they were read."},
    {-200278, "The acquisition has finished and the requested samples lie beyond its end."},
    {-200277, "The requested read position lies before sample 0."},
    {-89000, "The object is not of the expected class."},
    {-88710, "The operation was cancelled."},
    {-88709, "The partner reported that there was nothing to release."},
    {-88703, "A control parameter block was read or written beyond its end."},
    {-88702, "The runtime refused entry to its lock."},
    {-88700, "The partner reported that the request needs no action."},
    {-88323, "The stored file is damaged: its length or checksum does not match its contents."},
    {-88322, "The path does not name a regular file."},
    {-88321, "The stored file does not exist."},
    {-88320, "The object cannot be stored: it is not externalizable or its class is not "
             "registered."},
    {-88319, "The object stream could not be read from or written to its file."},
    {-88318, "The stored object did not consume exactly the contents it owns."},
    {-88317, "The stored object's class does not read from object streams."},
    {-88316, "Stored objects are nested too deeply."},
    {-88315, "The stored object's class is registered but cannot be created."},
    {-88314, "The stored object names a class that is not registered."},
    {-88313, "The stored stream announces a length or count beyond its end."},
    {-88312, "The stored stream ends before the value is complete."},
    {-88311, "The stored stream holds another kind of value than the one asked for."},
    {-88310, "The stored stream does not start with a valid header: it is not an object stream of "
             "a known version."},
    {-88306, "An abstract class cannot create or delete instances."},
    {-88300, "A class with this name is already registered."},
    {-50503, "The dispatcher channel was already closed."},
    {-50352, "Memory for a string, list or copy could not be obtained."},
    {-50256, "The settings carry a reserved option that must be zero."},
    {-50253, "The caller accepts only versions older than the oldest compatible version."},
    {-50252, "The caller needs a newer version than the installed one."},
    {-50104, "A sleep until expiry was asked of a time-out timer that is not running."},
    {-50007, "The position lies before the start of the stream, or the block index is out of "
             "range."},
    {-50006, "The timer was started while running, stopped while stopped, given a time-out "
             "while running, or could not sleep."},
    {-50005, "The library could not be loaded, or its entry point refused the load."},
    {-50004, "The object was already closed or the handle is not valid."},
    {-50002, "No library, dispatcher or object is known under that name."},
    {-50001, "A parameter is not valid."},
    {-50000, "The version range is empty: its upper bound lies below its lower bound."},
    {0, "Success."},
    {50202, "The platform clock went backwards while a time-out was running."},
    {50400, "No data is available yet."},
    {50410, "Unread data was overwritten."},
    {50411, "The reader got ahead of the written data."},
    {88800, "The caller's array is full."},
    {200021, "A value was coerced to the upper coercion limit."},
    {200022, "A value was coerced to the lower coercion limit."},
    {223800, "The partner side of the buffer has finished; its status is embedded."},
    {223801, "The partner lapped this side of the buffer."},
    {223802, "The partner is behind this side of the buffer."},
};

} // namespace

// Does a binary search over kEntries, which works only while the codes ascend. A row placed out of
// order still compiles, but lookups may then miss it or its neighbours. If a code appeared twice,
// the first of its rows would answer. The result points to a string literal, so the caller must
// not free it and may keep it while the library stays loaded.
const char* tStatusMessageTable::find(i32 code) noexcept
{
    const tEntry* first = begin();
    const tEntry* last = end();
    // The lambda compares a row on the left with a bare code on the right, the argument order
    // lower_bound uses, so no dummy row has to be built for the search. The comparison is signed:
    // errors come first, from -223800 upwards, then 0, then the warnings up to 223802.
    const tEntry* hit =
        std::lower_bound(first, last, code, [](const tEntry& e, i32 c) { return e.code < c; });
    // lower_bound gives the first row whose code is not less than the one asked for, which need
    // not be a match. For -200284 it is the row itself; for -200285 it is again the row of
    // -200284, so the codes differ and the result is null. For 223803 it is last, which must not
    // be dereferenced, so that test has to come first.
    return hit != last && hit->code == code ? hit->message : nullptr;
}

// Unlike find, this does not return null, so its result can be appended to a text without a check.
// A caller that has to tell a known code from an unknown one needs find, because the generic texts
// do not contain the code.
const char* tStatusMessageTable::describe(i32 code) noexcept
{
    // Code 0 has a row of its own and is answered from it. The sign test below relies on that:
    // without the row, 0 would be described as a warning.
    const char* message = find(code);
    if (message != nullptr)
        return message;
    // Only codes without a row get here, and the sign alone picks the text: -200285 is called an
    // error, 50401 a warning.
    if (code < 0)
        return "An error without a registered message.";
    return "A warning without a registered message.";
}

// Together with end() this gives a half-open range over the rows in ascending order of code. find
// searches the same range, so a walk over it sees exactly the rows a lookup can return.
const tStatusMessageTable::tEntry* tStatusMessageTable::begin() noexcept
{
    return kEntries;
}

const tStatusMessageTable::tEntry* tStatusMessageTable::end() noexcept
{
    // The row count comes from the size of the array, so adding or removing a row needs no second
    // edit. The result points one past the last row and serves only as a bound.
    return kEntries + sizeof kEntries / sizeof kEntries[0];
}
