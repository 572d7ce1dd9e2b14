// Task files in JSON and in the binary stored form.
#include "taskfile/tTaskFile.h"

#include "beck/beckStatus.h"
#include "beck/classIdentity.h"
#include "beck/tClass.h"
#include "beck/tFieldTable.h"
#include "beck/tFieldValues.h"
#include "beck/tFileObjectReader.h"
#include "beck/tFileObjectWriter.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tTask.h"
#include "moss/tStatusMessageRegistration.h"
#include "taskfile/taskFileStatus.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

using tJson = nlohmann::ordered_json;
using nBECK100::tField;
using nBECK100::tFieldKind;
using nBECK100::tFieldTable;
using nBECK100::tFieldValue;

constexpr tStatusListEntry kRows[] = {TARN_TASKFILE_STATUS_LIST(TARN_STATUS_ROW)};
// kRows is a compile-time constant, so the table is complete by the time this static object is
// constructed.
const tStatusMessageRegistration kRegistration("tarntaskfile", kRows,
                                               sizeof kRows / sizeof kRows[0]);

// A failure while converting: its code and what it concerns.
struct tFailure
{
    i32 code;
    // Starts as the bare reason. addPrimitive puts the primitive or field in front as the failure
    // passes through it, and report adds the source name before that.
    std::string what;
};

// Where in a task a failure lies, built up as the conversion descends.
std::string primitivePlace(std::size_t index, const std::string& className)
{
    // Gives "primitives[2]" while the class is not yet known and "primitives[2] (name)"
    // afterwards; the index counts from 0, as in the list.
    std::string place = "primitives[" + std::to_string(index) + "]";
    if (!className.empty())
        place += " (" + className + ")";
    return place;
}

std::string fieldPlace(std::size_t index, const std::string& className, const std::string& field)
{
    return primitivePlace(index, className) + ": field \"" + field + "\"";
}

const char* jsonTypeName(const tJson& value)
{
    // Both number cases come before type_name(), which says "number" for either and would not
    // explain why a fraction was refused for an integer field.
    if (value.is_number_float())
        return "a fractional number";
    if (value.is_number_integer())
        return "an integer";
    return value.type_name();
}

// The deepest nesting of objects and lists in text, strings skipped; stops counting beyond limit.
unsigned nestingDepth(const std::string& text, unsigned limit)
{
    unsigned depth = 0;
    unsigned deepest = 0;
    bool inString = false;
    // The result is at most limit + 1, which is enough for the caller to see that the limit was
    // passed. For [[1],{"a":"["}] it is 2, as the bracket inside the string does not count.
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character too, so that \" does not end the string and brackets
            // after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Brackets and braces share one count and are not matched by kind; telling malformed
            // text from well-formed is left to the parser.
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            // A closer without an opener is ignored, as the unsigned depth would otherwise wrap to
            // a huge value.
            --depth;
        }
    }
    return deepest;
}

// ---- values from JSON ----------------------------------------------------------------------

struct tIntegerRange
{
    bool isSigned;
    // The two bounds differ in type because no single 64-bit type holds both the minimum of i64
    // and the maximum of u64.
    i64 minimum;
    u64 maximum;
};

tIntegerRange integerRange(tFieldKind kind)
{
    switch (kind) {
    case tFieldKind::kI8:
        return {true, std::numeric_limits<i8>::min(), std::numeric_limits<i8>::max()};
    case tFieldKind::kU8:
        return {false, 0, std::numeric_limits<u8>::max()};
    case tFieldKind::kI16:
        return {true, std::numeric_limits<i16>::min(), std::numeric_limits<i16>::max()};
    case tFieldKind::kU16:
        return {false, 0, std::numeric_limits<u16>::max()};
    case tFieldKind::kI32:
        return {true, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()};
    case tFieldKind::kU32:
        return {false, 0, std::numeric_limits<u32>::max()};
    case tFieldKind::kI64:
        return {true, std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max()};
    default:
        // Serves u64, and would also answer for the string, bool and floating kinds, so
        // isIntegerKind has to be asked first.
        return {false, 0, std::numeric_limits<u64>::max()};
    }
}

bool isIntegerKind(tFieldKind kind)
{
    // Decided by exclusion: a kind added to tFieldKind counts as an integer here, and gets the u64
    // range from integerRange, until both functions are told about it.
    return kind != tFieldKind::kString && kind != tFieldKind::kBool && kind != tFieldKind::kF32 &&
           kind != tFieldKind::kF64;
}

std::string rangeText(const tIntegerRange& range)
{
    // For i8 this reads "-128 to 127".
    return (range.isSigned ? std::to_string(range.minimum) : std::string("0")) + " to " +
           std::to_string(range.maximum);
}

// A non-finite value written as text: "inf", "-inf", "nan" or "nan:0x<bits>". False for any
// other text.
bool parseNonFinite(const std::string& text, tFieldKind kind, u64& bits)
{
    // The bits of an f32 are kept in the low 32 bits of the u64, with the upper half zero.
    const bool single = kind == tFieldKind::kF32;
    if (text == "inf" || text == "-inf") {
        const bool negative = text[0] == '-';
        if (single)
            bits = std::bit_cast<u32>(negative ? -std::numeric_limits<f32>::infinity()
                                               : std::numeric_limits<f32>::infinity());
        else
            bits = std::bit_cast<u64>(negative ? -std::numeric_limits<f64>::infinity()
                                               : std::numeric_limits<f64>::infinity());
        return true;
    }
    if (text == "nan") {
        bits = single ? std::bit_cast<u32>(std::numeric_limits<f32>::quiet_NaN())
                      : std::bit_cast<u64>(std::numeric_limits<f64>::quiet_NaN());
        return true;
    }
    constexpr const char* kPrefix = "nan:0x";
    const std::size_t digits = single ? 8 : 16;
    // The digit count is fixed by the kind: 14 characters in all for f32 and 22 for f64. Shorter
    // or longer text is refused rather than padded or cut.
    if (text.size() != std::strlen(kPrefix) + digits || text.compare(0, 6, kPrefix) != 0)
        return false;
    u64 value = 0;
    for (std::size_t i = 6; i < text.size(); ++i) {
        const char c = text[i];
        u64 digit = 0;
        // Only lower-case digits are taken, which is how nonFiniteText writes them;
        // "nan:0x7FC00000" is refused.
        if (c >= '0' && c <= '9')
            digit = static_cast<u64>(c) - static_cast<u64>('0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<u64>(c) - static_cast<u64>('a') + 10;
        else
            return false;
        value = (value << 4) | digit;
    }
    // Only NaN bits are taken in this form: every finite value and infinity has its own.
    const bool isNaN = single ? std::isnan(std::bit_cast<f32>(static_cast<u32>(value)))
                              : std::isnan(std::bit_cast<f64>(value));
    // For f32, 7f800000 is infinity and is refused, while 7f800001 is a NaN and is taken.
    if (!isNaN)
        return false;
    // Set only once the whole text has been accepted, so a refused text leaves bits as the caller
    // had it.
    bits = value;
    return true;
}

// The value for a field of the given kind; an empty optional-like failure otherwise.
bool valueFromJson(const tJson& json, tFieldKind kind, tFieldValue& value, tFailure& failure)
{
    const std::string expected = nBECK100::tFieldTable::getKindName(kind);
    // Returns false so that a caller can record the failure and leave in one statement.
    auto wrongType = [&](const char* wanted) {
        failure = {kStatusTaskFileWrongType, std::string(wanted) + " (" + expected +
                                                 ") is expected, not " + jsonTypeName(json)};
        return false;
    };
    if (kind == tFieldKind::kString) {
        if (!json.is_string())
            return wrongType("a string");
        value = tFieldValue::ofString(json.get<std::string>());
        return true;
    }
    if (kind == tFieldKind::kBool) {
        if (!json.is_boolean())
            return wrongType("true or false");
        value = tFieldValue::ofBool(json.get<bool>());
        return true;
    }
    if (isIntegerKind(kind)) {
        const tIntegerRange range = integerRange(kind);
        if (json.is_number_float()) {
            // A whole number beyond the kind's range (the parser holds those beyond 64 bits as
            // doubles) is out of range; within it, a fraction or exponent is no integer.
            constexpr f64 kTwoTo64 = 18446744073709551616.0;
            const f64 number = json.get<f64>();
            // For i32, 1e30 is reported as out of range, while 1.5 and 1e3 fall through to the
            // integer check below and are reported as the wrong type. The separate test against
            // 2^64 is needed for u64: its maximum rounds up to 2^64 as a double, so
            // 18446744073709551616 would not compare greater than it.
            if (std::floor(number) == number &&
                (number >= kTwoTo64 || number < static_cast<f64>(range.minimum) ||
                 number > static_cast<f64>(range.maximum))) {
                failure = {kStatusTaskFileOutOfRange, json.dump() + " is beyond the range of " +
                                                          expected + ", " + rangeText(range)};
                return false;
            }
        }
        if (!json.is_number_integer())
            return wrongType("an integer");
        bool inRange = false;
        // The parser holds whole numbers without a minus sign as unsigned and those with one as
        // signed, so the two cases need their own comparisons.
        if (json.is_number_unsigned()) {
            const u64 number = json.get<u64>();
            inRange = number <= range.maximum;
            // A number beyond the maximum of i64 changes its value in this cast, but inRange is
            // false by then and the caller drops the value along with the failure.
            value = range.isSigned ? tFieldValue::ofSigned(kind, static_cast<i64>(number))
                                   : tFieldValue::ofUnsigned(kind, number);
        } else {
            const i64 number = json.get<i64>();
            // An unsigned kind refuses what arrives here, so -1 for a u8 is out of range and not a
            // wrong type. The sign is tested before the cast to u64, which would turn a negative
            // number into a huge one.
            inRange = range.isSigned && number >= range.minimum &&
                      (number < 0 || static_cast<u64>(number) <= range.maximum);
            value = tFieldValue::ofSigned(kind, number);
        }
        if (!inRange) {
            failure = {kStatusTaskFileOutOfRange, json.dump() + " is beyond the range of " +
                                                      expected + ", " + rangeText(range)};
            return false;
        }
        return true;
    }
    // f32 and f64.
    if (json.is_string()) {
        // Text is accepted here only for non-finite values; a finite number in quotes, such as
        // "1.5", is a wrong type.
        u64 bits = 0;
        if (!parseNonFinite(json.get<std::string>(), kind, bits))
            return wrongType("a number, \"inf\", \"-inf\", \"nan\" or \"nan:0x\" with the bits");
        // Stored as bits and not as a number, so that the payload of a NaN is kept exactly as
        // written.
        value = tFieldValue::ofUnsigned(kind, bits);
        return true;
    }
    if (!json.is_number())
        return wrongType("a number");
    // Whole numbers are welcome too: 5 becomes 5.0. An integer that a double cannot hold exactly
    // is rounded.
    const f64 number = json.get<f64>();
    if (kind == tFieldKind::kF64) {
        value = tFieldValue::ofF64(number);
        return true;
    }
    // Checked before the narrowing, because converting a double outside the range of f32 is
    // undefined. 1e39 is refused, while 0.1 is simply rounded to the nearest f32.
    if (std::fabs(number) > static_cast<f64>(std::numeric_limits<f32>::max())) {
        failure = {kStatusTaskFileOutOfRange,
                   json.dump() + " is beyond the range of f32 (use \"inf\" for infinity)"};
        return false;
    }
    value = tFieldValue::ofF32(static_cast<f32>(number));
    return true;
}

// ---- values to JSON ------------------------------------------------------------------------

std::string nonFiniteText(const tFieldValue& value)
{
    const bool single = value.kind == tFieldKind::kF32;
    const f64 number = value.asF64();
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    // Only the very pattern that parseNonFinite produces for "nan" is shortened to that word;
    // another NaN is written with its bits, so both forms read back to the same bits.
    const u64 quiet = single ? std::bit_cast<u32>(std::numeric_limits<f32>::quiet_NaN())
                             : std::bit_cast<u64>(std::numeric_limits<f64>::quiet_NaN());
    if (value.bits == quiet)
        return "nan";
    char text[32];
    // Zero-padded to the full width, since parseNonFinite insists on exactly 8 or 16 digits. The
    // longest text takes 22 characters and its terminator, which fits the buffer.
    std::snprintf(text, sizeof text, single ? "nan:0x%08" PRIx64 : "nan:0x%016" PRIx64, value.bits);
    return text;
}

tJson valueToJson(const tFieldValue& value)
{
    switch (value.kind) {
    case tFieldKind::kString:
        return value.text;
    case tFieldKind::kBool:
        return value.bits != 0;
    case tFieldKind::kF32:
    case tFieldKind::kF64: {
        // JSON has no notation for infinity or NaN, and the library would write null for them,
        // which valueFromJson does not accept for a number.
        if (!std::isfinite(value.asF64()))
            return nonFiniteText(value);
        // Widening to f64 is exact, so narrowing on load gives the same f32 back. The file may
        // show more digits than were typed: 0.1 as f32 is written as 0.10000000149011612.
        if (value.kind == tFieldKind::kF32)
            return static_cast<f64>(std::bit_cast<f32>(static_cast<u32>(value.bits)));
        return value.asF64();
    }
    default:
        if (value.isSigned())
            return value.asSigned();
        return value.asUnsigned();
    }
}

// ---- primitives ----------------------------------------------------------------------------

// A settings object made through the broker, deleted through its class.
class tCreatedSettings
{
public:
    tCreatedSettings() = default;
    // Not copyable, because two copies would each delete the same object.
    tCreatedSettings(const tCreatedSettings&) = delete;
    tCreatedSettings& operator=(const tCreatedSettings&) = delete;
    ~tCreatedSettings()
    {
        i32 code = 0;
        _class.deleteInstance(_object, code);
    }

    // The class's new object seen as settings; a failure when there is no such class, or it
    // creates no settings.
    bool create(const std::string& className, tFailure& failure)
    {
        i32 code = 0;
        _class = nBECK100::tClass::forName(className.c_str(), code);
        if (code < 0) {
            failure = {kStatusTaskFileUnknownClass, "no class of this name is registered"};
            return false;
        }
        _object = _class.newInstance(code);
        settings = nBECK100::identityCast<nGILL100::iPrimitiveSettings>(_object);
        // A null pointer has two causes, told apart by code: the creation failed, or an object was
        // made that is not settings. In the second case the object stays in _object, and the
        // destructor still deletes it.
        if (settings == nullptr) {
            failure = {code < 0 ? code : kStatusTaskFileNotSettings,
                       code < 0 ? "the class could not create an object"
                                : "the class is not a settings class of a primitive"};
            return false;
        }
        return true;
    }

    // Another view of _object and not a second owner: it must not be used after this holder is
    // gone.
    nGILL100::iPrimitiveSettings* settings = nullptr;

private:
    nBECK100::tClass _class;
    nBECK100::tObject* _object = nullptr;
};

const tJson* member(const tJson& object, const char* name)
{
    // The pointer leads into object itself and lasts only while that value is unchanged. An entry
    // whose value is null is still found, so "fields": null is refused later as not being an
    // object instead of counting as absent.
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

// One primitive of the JSON form into task; false with failure (its place included) otherwise.
bool addPrimitive(const tJson& entry, std::size_t index, nGILL100::tTask& task, tFailure& failure)
{
    if (!entry.is_object()) {
        failure = {kStatusTaskFileMalformed, primitivePlace(index, "") +
                                                 ": an object is expected, not " +
                                                 jsonTypeName(entry)};
        return false;
    }
    for (const auto& [key, value] : entry.items()) {
        (void)value;
        // Refused instead of ignored, so that a misspelt "fields" cannot silently leave a
        // primitive with its initial values.
        if (key != "class" && key != "supervisor" && key != "fields") {
            failure = {kStatusTaskFileUnknownField,
                       primitivePlace(index, "") + ": unknown entry \"" + key +
                           "\" (a primitive has \"class\", \"supervisor\" and \"fields\")"};
            return false;
        }
    }
    const tJson* className = member(entry, "class");
    const tJson* supervisor = member(entry, "supervisor");
    const tJson* fields = member(entry, "fields");
    // When both entries are missing, only "class" is named; the wrong-type check below keeps the
    // same order.
    if (className == nullptr || supervisor == nullptr) {
        failure = {kStatusTaskFileMissingEntry,
                   primitivePlace(index, "") + ": \"" +
                       (className == nullptr ? "class" : "supervisor") + "\" is missing"};
        return false;
    }
    if (!className->is_string() || !supervisor->is_string()) {
        failure = {kStatusTaskFileWrongType,
                   primitivePlace(index, "") + ": \"" +
                       (!className->is_string() ? "class" : "supervisor") +
                       "\" must be a string, not " +
                       jsonTypeName(!className->is_string() ? *className : *supervisor)};
        return false;
    }
    const std::string name = className->get<std::string>();
    // "fields" may be left out, and the primitive then keeps the values of a newly created object.
    if (fields != nullptr && !fields->is_object()) {
        failure = {kStatusTaskFileWrongType, primitivePlace(index, name) +
                                                 ": \"fields\" must be an object, not " +
                                                 jsonTypeName(*fields)};
        return false;
    }

    // Owns the settings object for the rest of the function and deletes it on each way out, the
    // successful one included.
    tCreatedSettings created;
    if (!created.create(name, failure)) {
        failure.what = primitivePlace(index, name) + ": " + failure.what;
        return false;
    }
    const tFieldTable* table = tFieldTable::forClassName(name.c_str());
    if (table == nullptr) {
        failure = {kStatusNoFieldTable,
                   primitivePlace(index, name) + ": the class has no field table"};
        return false;
    }
    // A new object's values, then those the file gives.
    std::vector<tFieldValue> values;
    i32 code = 0;
    // values runs parallel to the table, so a position found in the table also indexes the value.
    // A field the file does not mention is written back further down with what was read here.
    nBECK100::tFieldValues::read(*created.settings, *table, values, code);
    if (code < 0) {
        failure = {code, primitivePlace(index, name) + ": its field table does not fit the class"};
        return false;
    }
    if (fields != nullptr) {
        for (const auto& [key, value] : fields->items()) {
            const u32 position = table->indexOf(key.c_str());
            // indexOf answers with the total count for a name it does not find. This has to be
            // tested before position is used, as it would index one past the end of values.
            if (position == table->getTotalCount()) {
                failure = {kStatusTaskFileUnknownField,
                           fieldPlace(index, name, key) + ": the class stores no such field"};
                return false;
            }
            const tField* field = table->getAt(position);
            // The slot already holds the object's own value and is replaced in place. A failure at
            // this point returns before anything has been written to the settings.
            if (!valueFromJson(value, field->kind, values[position], failure)) {
                failure.what = fieldPlace(index, name, key) + ": " + failure.what;
                return false;
            }
        }
    }
    // All fields are written in one go, after each value from the file has been converted and
    // checked.
    nBECK100::tFieldValues::write(*created.settings, *table, values, code);
    if (code < 0) {
        failure = {code, primitivePlace(index, name) + ": the fields could not be set"};
        return false;
    }
    // A status of its own, so that failure gets exactly the code addPrimitive gave.
    tStatus2 status;
    task.addPrimitive(*created.settings, supervisor->get<std::string>().c_str(), status);
    if (status.isFatal()) {
        failure = {status.getCode(),
                   primitivePlace(index, name) + ": the task refused the primitive"};
        return false;
    }
    return true;
}

// The JSON form of one primitive of task.
bool primitiveToJson(const nGILL100::tTask& task, u32 index, tJson& entry, tFailure& failure)
{
    const nGILL100::iPrimitiveSettings* settings = task.getSettings(index);
    i32 code = 0;
    const nBECK100::tClass settingsClass = settings->getClass(code);
    // The same name finds the field table and becomes the "class" entry, which is what
    // addPrimitive looks both up by when the file is loaded.
    const std::string name = settingsClass.getName();
    const tFieldTable* table = tFieldTable::forClassName(name.c_str());
    if (table == nullptr) {
        failure = {kStatusNoFieldTable,
                   primitivePlace(index, name) + ": the class has no field table"};
        return false;
    }
    std::vector<tFieldValue> values;
    nBECK100::tFieldValues::read(*settings, *table, values, code);
    if (code < 0) {
        failure = {code, primitivePlace(index, name) + ": its field table does not fit the class"};
        return false;
    }
    tJson fields = tJson::object();
    // Every value read is written, even one equal to that of a new object, so a saved file does
    // not depend on the class's initial values. The ordered JSON type keeps the fields in table
    // order.
    for (u32 i = 0; i < values.size(); ++i)
        fields[table->getAt(i)->name] = valueToJson(values[i]);
    entry = tJson::object();
    entry["class"] = name;
    entry["supervisor"] = task.getSupervisorClassName(index);
    entry["fields"] = std::move(fields);
    return true;
}

void report(const tFailure& failure, const std::string& sourceName, std::string& message,
            tStatus2& status)
{
    message = sourceName + ": " + failure.what;
    // Merged with the code already in status rather than written over it, so mergeCodes decides
    // which of the two is kept.
    status.setCode(tStatus2::mergeCodes(status.getCode(), failure.code));
}

bool readBytes(const std::string& path, std::vector<u8>& bytes, std::string& message,
               tStatus2& status)
{
    i32 code = 0;
    nBECK100::tFileObjectReader::loadFile(path.c_str(), bytes, code);
    if (code < 0) {
        report({code, "the file could not be read"}, path, message, status);
        return false;
    }
    return true;
}

bool isObjectStream(const std::vector<u8>& bytes)
{
    constexpr std::size_t kMagicSize = sizeof nBECK100::tObjectStreamFormat::kMagic;
    // The length is compared first, as memcmp would read past the end of a shorter file. Such a
    // file, even an empty one, is then treated as JSON and refused by the parser.
    return bytes.size() >= kMagicSize &&
           std::memcmp(bytes.data(), nBECK100::tObjectStreamFormat::kMagic, kMagicSize) == 0;
}

// Appends the primitives of scratch to task through their stored form, which a task reads all or
// nothing; false with status set otherwise.
bool moveInto(const nGILL100::tTask& scratch, nGILL100::tTask& task, tStatus2& status)
{
    nBECK100::tMemoryObjectWriter writer;
    scratch.writePrimitives(writer, status);
    const std::vector<u8>& bytes = writer.getBytes();
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    task.readPrimitives(reader, status);
    // A warning counts as success here; only a fatal status makes the result false.
    return status.isNotFatal();
}

void loadBinary(const std::string& path, nGILL100::tTask& task, std::string& message,
                tStatus2& status)
{
    tStatus2 readStatus;
    // Read into a task of its own, because the check for leftover bytes can only follow the read,
    // and the caller's task must not have changed by then.
    nGILL100::tTask scratch(readStatus);
    // Reads the file from its path again; the bytes that load fetched served only to recognise the
    // format.
    nBECK100::tFileObjectReader reader(path.c_str());
    scratch.readPrimitives(reader, readStatus);
    if (readStatus.isFatal()) {
        report({readStatus.getCode(), "the stored task could not be read"}, path, message, status);
        return;
    }
    // A file with extra bytes at its end is refused as a whole, even though the task before them
    // was read without error.
    if (reader.getRemainingBytes() != 0) {
        report({kStatusTaskFileMalformed, "values follow the stored task"}, path, message, status);
        return;
    }
    if (!moveInto(scratch, task, readStatus))
        report({readStatus.getCode(), "the primitives could not be added to the task"}, path,
               message, status);
}

} // namespace

tTaskFile::tFormat tTaskFile::formatOfPath(const std::string& path)
{
    constexpr const char* kExtension = ".json";
    const std::size_t length = std::strlen(kExtension);
    // The length test comes first because the unsigned subtraction would wrap for a shorter path.
    // The comparison is case-sensitive: "a.json" means JSON, "a.JSON" the binary form.
    return path.size() >= length && path.compare(path.size() - length, length, kExtension) == 0
               ? tFormat::kJson
               : tFormat::kBinary;
}

void tTaskFile::fromJson(const std::string& text, const std::string& sourceName,
                         nGILL100::tTask& task, std::string& message, tStatus2& status)
{
    if (status.isFatal())
        return;
    try {
        // Done on the bare text, before the parser builds a document from it.
        if (nestingDepth(text, kMaximumDepth) > kMaximumDepth) {
            report({kStatusTaskFileMalformed,
                    "nested more than " + std::to_string(kMaximumDepth) + " levels deep"},
                   sourceName, message, status);
            return;
        }
        // With exceptions switched off, malformed text gives a discarded value, which is tested
        // next, instead of a throw.
        const tJson document = tJson::parse(text, nullptr, false);
        if (document.is_discarded()) {
            // Parse again for the parser's own account of where the text goes wrong.
            std::string where = "not well-formed JSON";
            try {
                const tJson reparsed = tJson::parse(text);
                static_cast<void>(reparsed);
            } catch (const tJson::parse_error& error) {
                where += ": ";
                where += error.what();
            }
            report({kStatusTaskFileMalformed, where}, sourceName, message, status);
            return;
        }
        if (!document.is_object()) {
            report({kStatusTaskFileMalformed,
                    std::string("a task is an object with \"primitives\", not ") +
                        jsonTypeName(document)},
                   sourceName, message, status);
            return;
        }
        for (const auto& [key, value] : document.items()) {
            (void)value;
            // One unknown entry refuses the whole file, as with the entries of a primitive.
            if (key != "primitives") {
                report({kStatusTaskFileUnknownField,
                        "unknown entry \"" + key + "\" (a task has \"primitives\" only)"},
                       sourceName, message, status);
                return;
            }
        }
        const tJson* primitives = member(document, "primitives");
        // A missing list and one of the wrong type get the same message. An empty list is accepted
        // and adds no primitives.
        if (primitives == nullptr || !primitives->is_array()) {
            report({kStatusTaskFileMalformed, "\"primitives\" must be a list"}, sourceName, message,
                   status);
            return;
        }
        // Built into a task of its own first, so that task is unchanged after an error.
        tStatus2 scratchStatus;
        nGILL100::tTask scratch(scratchStatus);
        if (scratchStatus.isFatal()) {
            report({scratchStatus.getCode(), "no task could be made"}, sourceName, message, status);
            return;
        }
        tFailure failure{0, {}};
        for (std::size_t i = 0; i < primitives->size(); ++i) {
            // The first failure ends the load; the primitives already built go away with scratch,
            // and the caller's task has not been touched yet.
            if (!addPrimitive((*primitives)[i], i, scratch, failure)) {
                report(failure, sourceName, message, status);
                return;
            }
        }
        tStatus2 moveStatus;
        if (!moveInto(scratch, task, moveStatus))
            report({moveStatus.getCode(), "the primitives could not be added to the task"},
                   sourceName, message, status);
    } catch (const std::bad_alloc&) {
        report({kStatusOutOfMemory, "out of memory"}, sourceName, message, status);
    } catch (const tJson::exception& error) {
        // The parser also throws for what it cannot hold, such as a number beyond any double.
        report({kStatusTaskFileMalformed, std::string("not well-formed JSON: ") + error.what()},
               sourceName, message, status);
    }
}

std::string tTaskFile::toJson(const nGILL100::tTask& task, const std::string& sourceName,
                              std::string& message, tStatus2& status)
{
    if (status.isFatal())
        return {};
    try {
        tJson primitives = tJson::array();
        tFailure failure{0, {}};
        // Primitives are written in the task's own order, and fromJson adds them in list order, so
        // the order survives a round trip.
        for (u32 i = 0; i < task.getPrimitiveCount(); ++i) {
            tJson entry;
            if (!primitiveToJson(task, i, entry, failure)) {
                report(failure, sourceName, message, status);
                return {};
            }
            primitives.push_back(std::move(entry));
        }
        tJson document = tJson::object();
        document["primitives"] = std::move(primitives);
        // Strict: a string that is not UTF-8 cannot be held by JSON and fails here.
        return document.dump(2) + "\n";
    } catch (const std::bad_alloc&) {
        report({kStatusOutOfMemory, "out of memory"}, sourceName, message, status);
    } catch (const tJson::type_error& error) {
        report({kStatusTaskFileWrongType,
                std::string("a string field cannot be written as JSON: ") + error.what()},
               sourceName, message, status);
    }
    // Reached only from the handlers above. An empty string therefore goes with a reported
    // failure, while a document that was written has at least its final newline.
    return {};
}

void tTaskFile::load(const std::string& path, nGILL100::tTask& task, std::string& message,
                     tStatus2& status)
{
    if (status.isFatal())
        return;
    std::vector<u8> bytes;
    if (!readBytes(path, bytes, message, status))
        return;
    // The content decides and not the name, so a binary task stored under a name ending in .json
    // still loads.
    if (isObjectStream(bytes)) {
        loadBinary(path, task, message, status);
        return;
    }
    try {
        const std::string text(bytes.begin(), bytes.end());
        // The path doubles as the source name, so messages about the content start with the file
        // they concern.
        fromJson(text, path, task, message, status);
    } catch (const std::bad_alloc&) {
        report({kStatusOutOfMemory, "out of memory"}, path, message, status);
    }
}

void tTaskFile::save(const std::string& path, const nGILL100::tTask& task, tFormat format,
                     std::string& message, tStatus2& status)
{
    if (status.isFatal())
        return;
    i32 code = 0;
    if (format == tFormat::kJson) {
        const std::string text = toJson(task, path, message, status);
        // Leaves before the file is touched: toJson has already reported the failure, and its
        // empty result must not replace an existing file.
        if (status.isFatal())
            return;
        try {
            const std::vector<u8> bytes(text.begin(), text.end());
            nBECK100::tFileObjectWriter::saveFile(path.c_str(), bytes, code);
        } catch (const std::bad_alloc&) {
            // Goes through the shared report at the end, like a failure of saveFile itself.
            code = kStatusOutOfMemory;
        }
    } else {
        nBECK100::tFileObjectWriter writer(path.c_str());
        tStatus2 writeStatus;
        task.writePrimitives(writer, writeStatus);
        code = writeStatus.getCode();
        // The writer is told to save only after the whole task has been written into it without an
        // error.
        if (code >= 0)
            writer.save(code);
    }
    if (code < 0)
        report({code, "the file could not be written"}, path, message, status);
}
