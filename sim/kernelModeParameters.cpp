// Parsing the kernel-mode streams' parameters into the settings of their user-mode ring.
#include "sim/kernelModeParameters.h"

#include "scar/invalidParameter.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace nTARNSIM100 {

namespace {

// Builds the settings of a user-mode ring from the parameter words of a kernel-mode stream. Both
// make functions work on a local settings object: applyWords checks and stores the three numeric
// words, then parseList stores the named pairs through tKey targets that point into that object.
// The caller's stream is assigned only as the last step, so a refusal anywhere before it leaves
// the stream as it was.
constexpr const char* kInputClassName = "nTARN100::tBufferInputStreamKernelModeSettings";
constexpr const char* kOutputClassName = "nTARN100::tBufferOutputStreamKernelModeSettings";

// One key of the list: where its value goes and how it is read.
struct tKey
{
    // The kind must match the type behind target, which is a bare void pointer: kFlag and kU32
    // store a u32, kU64 a u64 and kRate an f64.
    enum tKind : u32 { kFlag, kU32, kU64, kRate };
    const char* name;
    tKind kind;
    void* target;
    bool seen = false;
};

// The whole text as a number of the key's kind; false for anything else.
bool parseValue(std::string_view text, tKey& key) noexcept
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.empty())
        return false;
    switch (key.kind) {
    case tKey::kFlag:
    case tKey::kU32: {
        u32 value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars stops at the first character that does not fit, so "12x" gives 12 with end
        // short of last and is refused. "4294967296" comes back as out of range, and a flag of 2
        // fails the last test.
        if (error != std::errc() || end != last || (key.kind == tKey::kFlag && value > 1))
            return false;
        *static_cast<u32*>(key.target) = value;
        return true;
    }
    case tKey::kU64: {
        u64 value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last)
            return false;
        *static_cast<u64*>(key.target) = value;
        return true;
    }
    case tKey::kRate: {
        f64 value = 0.0;
        const auto [end, error] = std::from_chars(first, last, value);
        // The finite test is needed because from_chars also reads "inf" and "nan" as
        // floating-point values. "1e3" passes as 1000.
        if (error != std::errc() || end != last || !std::isfinite(value) || value < 0.0)
            return false;
        *static_cast<f64*>(key.target) = value;
        return true;
    }
    }
    return false;
}

// Fills the keys' targets from list; on a refusal raises -50001 and returns false (some targets
// may then hold new values: the caller works on a copy).
template <std::size_t N>
bool parseList(std::string_view list, tKey (&keys)[N], const char* className,
               tStatus2& status) noexcept
{
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view pair = list.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and hand back the same list for ever.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        // Only the first '=' splits the pair; a second one stays in the value, which then fails as
        // a number. Without any '=' key stays null and the pair is refused below.
        const std::size_t equals = pair.find('=');
        tKey* key = nullptr;
        if (equals != std::string_view::npos) {
            const std::string_view name = pair.substr(0, equals);
            for (tKey& candidate : keys)
                if (name == candidate.name)
                    key = &candidate;
        }
        // A malformed pair, an unknown or repeated key, or a ';' that ends the list.
        if (key == nullptr || key->seen || (end != std::string_view::npos && list.empty())) {
            raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, className,
                                  "kernelParameterName");
            return false;
        }
        // Marked before the value is read; the keys array is local to one make call, so the marks
        // start clear each time.
        key->seen = true;
        if (!parseValue(pair.substr(equals + 1), *key)) {
            raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, className, key->name);
            return false;
        }
    }
    return true;
}

// The buffer geometry and dispatcher of either direction.
bool applyWords(u32 records, u32 recordBytes, u32 dispatcherID, const char* className,
                ::nTARN100::tBufferStreamUserModeSettings& stream, tStatus2& status) noexcept
{
    const char* field = nullptr;
    // The product is taken in 64 bits: 65536 records of 65536 bytes make 4294967296, which would
    // wrap to 0 in 32 bits and slip through. A recordBytes of 0 passes here and is caught by the
    // next test.
    if (records == 0 || u64{records} * recordBytes > 0xFFFFFFFFu)
        field = "kernelParameter0";
    else if (recordBytes == 0)
        field = "kernelParameter1";
    if (field != nullptr) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, className, field);
        return false;
    }
    stream.bufferSizeInSamples = records;
    stream.sampleSizeInBytes = recordBytes;
    // The dispatcher's ID is passed on unchecked, 0xFFFFFFFF for none included.
    stream.runtimeDispatcherPrimitiveID = dispatcherID;
    return true;
}

} // namespace

void makeKernelModeInputSettings(const ::nTARN100::tBufferInputStreamKernelModeSettings& settings,
                                 ::nTARN100::tBufferInputStreamUserModeSettings& stream,
                                 tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    ::nTARN100::tBufferInputStreamUserModeSettings made;
    // The whole object replaces stream at the end, so the ID has to be carried over here.
    made.setRuntimePrimitiveID(settings.getRuntimePrimitiveID());
    // Defaults go in before the list is parsed, so that a pair can replace them and an absent key
    // leaves them standing.
    made.continuous = 1;
    made.sampleRate = 1000.0;
    tKey keys[] = {
        {"sampleRate", tKey::kRate, &made.sampleRate},
        {"continuous", tKey::kFlag, &made.continuous},
        {"overwriteMode", tKey::kFlag, &made.overwriteMode},
        {"sampleCount", tKey::kU64, &made.sampleCount},
        {"pretriggerSampleCount", tKey::kU32, &made.pretriggerSampleCount},
    };
    // The words are checked first and the || stops at the first refusal, so a bad word hides a bad
    // list and one call raises one error.
    if (!applyWords(settings.kernelParameter0, settings.kernelParameter1, settings.kernelParameter2,
                    kInputClassName, made, status) ||
        !parseList(settings.kernelParameterName, keys, kInputClassName, status))
        return;
    // A finite record needs its samples, and the pretrigger samples lie inside it.
    if (made.continuous == 0 &&
        (made.sampleCount == 0 || made.pretriggerSampleCount >= made.sampleCount)) {
        // With continuous=0 and sampleCount=100, a pretrigger count of 99 passes and 100 is
        // refused. A count of 0 is blamed on sampleCount, whatever the pretrigger is.
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kInputClassName,
                              made.sampleCount == 0 ? "sampleCount" : "pretriggerSampleCount");
        return;
    }
    stream = made;
}

void makeKernelModeOutputSettings(const ::nTARN100::tBufferOutputStreamKernelModeSettings& settings,
                                  ::nTARN100::tBufferOutputStreamUserModeSettings& stream,
                                  tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    ::nTARN100::tBufferOutputStreamUserModeSettings made;
    made.setRuntimePrimitiveID(settings.getRuntimePrimitiveID());
    // Absent keys keep the values that made was constructed with. The two flags are independent,
    // so no check across fields follows the parsing.
    tKey keys[] = {
        {"allowRegeneration", tKey::kFlag, &made.allowRegeneration},
        {"writeBeforeStartOnly", tKey::kFlag, &made.writeBeforeStartOnly},
    };
    if (!applyWords(settings.kernelParameter0, settings.kernelParameter1, settings.kernelParameter2,
                    kOutputClassName, made, status) ||
        !parseList(settings.kernelParameterName, keys, kOutputClassName, status))
        return;
    stream = made;
}

} // namespace nTARNSIM100
