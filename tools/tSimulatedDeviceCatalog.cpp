/*
 * Holds two fixed tables of names, values and descriptions, and answers lookups over them. Names
 * are turned into values by a shared linear search, and raw type values back into names by a scan
 * of the same table. A new entry in a table therefore reaches lookup and listing together.
 */
#include "tSimulatedDeviceCatalog.h"

#include "sim/tSamplePattern.h"
#include "tarn/streams/tDataType.h"

using nTARNSIM100::tSamplePattern;

namespace {

// The match is exact and case-sensitive. When nothing matches, value keeps what the caller had in
// it.
bool find(const std::vector<tSimulatedDeviceCatalog::tName>& names, const std::string& name,
          u32& value)
{
    for (const auto& entry : names) {
        if (name == entry.name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

} // namespace

const std::vector<tSimulatedDeviceCatalog::tName>& tSimulatedDeviceCatalog::patterns()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<tName> names = {
        {"counter", tSamplePattern::kPatternCounter, "channel c of sample n holds n + c"},
        {"sine", tSamplePattern::kPatternSine,
         "amplitude x full scale, at frequency, phase c pi/8"},
        {"square", tSamplePattern::kPatternSquare, "+-amplitude x full scale, at frequency"},
        {"noise", tSamplePattern::kPatternNoise, "uniform in +-amplitude x full scale, from seed"},
    };
    return names;
}

const std::vector<tSimulatedDeviceCatalog::tName>& tSimulatedDeviceCatalog::rawTypes()
{
    static const std::vector<tName> names = {
        {"u8", nTARN100::kDataTypeU8, "unsigned 8-bit, centred on 127.5"},
        {"i8", nTARN100::kDataTypeI8, "signed 8-bit"},
        {"u16", nTARN100::kDataTypeU16, "unsigned 16-bit, centred on 32767.5"},
        {"i16", nTARN100::kDataTypeI16, "signed 16-bit"},
        {"u32", nTARN100::kDataTypeU32, "unsigned 32-bit, centred on 2147483647.5"},
        {"i32", nTARN100::kDataTypeI32, "signed 32-bit"},
        {"f32", nTARN100::kDataTypeF32, "32-bit float, full scale 1.0 (raw only)"},
        {"f64", nTARN100::kDataTypeF64, "64-bit float, full scale 1.0 (raw only)"},
    };
    return names;
}

bool tSimulatedDeviceCatalog::findPattern(const std::string& name, u32& value)
{
    return find(patterns(), name, value);
}

bool tSimulatedDeviceCatalog::findRawType(const std::string& name, u32& value)
{
    return find(rawTypes(), name, value);
}

// Returns a string literal that the caller must not free; a value outside the table gives "?" and
// never null.
const char* tSimulatedDeviceCatalog::rawTypeName(u32 value)
{
    for (const auto& entry : rawTypes()) {
        if (entry.value == value)
            return entry.name;
    }
    return "?";
}

bool tSimulatedDeviceCatalog::isScalable(u32 rawType)
{
    // Compares type numbers, so the answer depends on the order of the library's constants: a type
    // numbered above kDataTypeI32 counts as not scalable.
    return rawType <= static_cast<u32>(nTARN100::kDataTypeI32);
}

std::string tSimulatedDeviceCatalog::list(const std::vector<tName>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first, and " or " only before the last: the
        // patterns give "counter, sine, square or noise". A single name stands alone and an empty
        // table gives an empty string.
        if (i > 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += names[i].name;
    }
    return text;
}
