// Printing stored streams. The walk follows the stream's own tags and lengths; an object's
// contents are walked as a nested sequence of values bounded by its content length.
#include "beck/tObjectStreamPrinter.h"

#include "beck/tFieldTable.h"

#include "beck/beckStatus.h"
#include "beck/tObjectStreamCursor.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <new>

namespace nBECK100 {

namespace {

using tFormat = tObjectStreamFormat;

// Escapes quotes, backslashes and control bytes, so a value stays on one line and its closing
// quote is unambiguous. It works on bytes, not characters: a UTF-8 é shows as \xC3\xA9. A string
// of 200 bytes shows its first 120, then "... (200 bytes)" after the closing quote.
void appendQuoted(std::string& line, const u8* bytes, u64 length)
{
    // The comparison is made in u64, before narrowing, so a huge length cannot wrap to a small one
    // where size_t is narrower.
    const std::size_t shown = length > tObjectStreamPrinter::kMaximumShownStringLength
                                  ? tObjectStreamPrinter::kMaximumShownStringLength
                                  : static_cast<std::size_t>(length);
    line += '"';
    for (std::size_t i = 0; i < shown; ++i) {
        const u8 c = bytes[i];
        if (c == '"' || c == '\\') {
            line += '\\';
            line += static_cast<char>(c);
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned>(c));
            line += escaped;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += '"';
    if (shown < length) {
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), "... (%" PRIu64 " bytes)", length);
        line += suffix;
    }
}

// The digits passed in, 9 for f32 and 17 for f64, are enough to read the same value back; 0.1 as
// f32 prints as 0.100000001. A NaN shows its bits as well, because its payload would otherwise be
// lost.
void appendFloat(std::string& line, f64 value, u64 bits, int digits, int hexDigits)
{
    char text[64];
    if (std::isnan(value))
        std::snprintf(text, sizeof(text), "nan (bits 0x%0*" PRIX64 ")", hexDigits, bits);
    else
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
    line += text;
}

// One walk over the stream; lines go to the sink as they are complete.
class tWalk
{
public:
    using tSink = bool (*)(void* context, const std::string& line, i32& status);

    // A stream in memory has no trailer, so the header is taken with kVersion and all size bytes
    // belong to the walk.
    tWalk(const u8* data, std::size_t size, tSink sink, void* context, bool named) noexcept
        : _cursor(data, size), _size(size), _version(tFormat::kVersion), _sink(sink),
          _context(context), _named(named)
    {}
    tWalk(iObjectStreamSource& source, std::size_t size, u16 version, tSink sink, void* context,
          bool named) noexcept
        : _cursor(source, size), _size(size), _version(version), _sink(sink), _context(context),
          _named(named)
    {}

    // Nothing is printed before the header has been taken; a bad header gives only the line
    // "stopped at byte 0".
    void run(i32& status)
    {
        const i32 header = _cursor.takeHeader(_version);
        if (header < 0) {
            _stop(header, status);
            return;
        }
        char text[64];
        std::snprintf(text, sizeof(text), "object stream, format %u, %zu bytes",
                      static_cast<unsigned>(_version), _size);
        if (!_emit(0, text, status))
            return;
        _values(0, status);
    }

private:
    // The values up to the current limit, at the given depth.
    void _values(u32 depth, i32& status)
    {
        // The remaining count ends at the innermost limit, so this loop prints either the top
        // level or just one object's contents. A negative status ends the loops of all enclosing
        // objects in turn, which is why _value need not return a result.
        while (status >= 0 && _cursor.getRemaining() > 0)
            _value(depth, status);
    }

    void _value(u32 depth, i32& status)
    {
        // Kept so that a stop line names the byte where the value's tag lies, not the place inside
        // the value where reading failed.
        const std::size_t start = _cursor.getPosition();
        u8 tag = 0;
        if (!_cursor.peekTag(tag))
            return _stopAt(start, _endCode(depth), status);
        // Has to come before the value is taken: _object replaces _table and _fieldIndex, and the
        // object's own line needs the name from the enclosing table.
        _nameField(tag);
        const u8* bytes = nullptr;
        std::string line;
        switch (tag) {
        case tFormat::kTagString: {
            u64 length = 0;
            // A length field that is itself cut gives the end code; a complete length that claims
            // more bytes than are left gives kStatusStreamLengthBeyondEnd below.
            if (!_cursor.takeBytes(1, bytes) || !_cursor.takeUnsigned(8, length))
                return _stopAt(start, _endCode(depth), status);
            if (!_cursor.takeBytes(length, bytes))
                return _stopAt(start, _takeCode(kStatusStreamLengthBeyondEnd), status);
            line = "string ";
            appendQuoted(line, bytes, length);
            _emit(depth, line, status);
            return;
        }
        case tFormat::kTagNullObject:
            if (!_cursor.takeBytes(1, bytes))
                return _stopAt(start, _endCode(depth), status);
            _emit(depth, "null object", status);
            return;
        case tFormat::kTagObject:
            return _object(depth, start, status);
        default:
            break;
        }

        const u32 width = tFormat::getFixedWidth(tag);
        // Strings and objects are handled above, so a width of 0 here means an unknown tag such as
        // 0x0F. Its size is unknown too, so the walk cannot skip it and has to stop.
        if (width == 0)
            return _stopAt(start, kStatusStreamWrongKind, status);
        u64 bits = 0;
        if (!_cursor.takeBytes(1, bytes) || !_cursor.takeUnsigned(width, bits))
            return _stopAt(start, _endCode(depth), status);
        char text[64];
        switch (tag) {
        case tFormat::kTagBool:
            if (bits > 1)
                return _stopAt(start, kStatusStreamWrongKind, status);
            std::snprintf(text, sizeof(text), "bool %s", bits != 0 ? "true" : "false");
            break;
        case tFormat::kTagI8:
            // Narrowing to i8 first restores the sign: the byte 0xFF becomes -1, while a direct
            // cast to int would give 255. The i16 case does the same.
            std::snprintf(text, sizeof(text), "i8 %d", static_cast<int>(static_cast<i8>(bits)));
            break;
        case tFormat::kTagU8:
            std::snprintf(text, sizeof(text), "u8 %u", static_cast<unsigned>(bits));
            break;
        case tFormat::kTagI16:
            std::snprintf(text, sizeof(text), "i16 %d", static_cast<int>(static_cast<i16>(bits)));
            break;
        case tFormat::kTagU16:
            std::snprintf(text, sizeof(text), "u16 %u", static_cast<unsigned>(bits));
            break;
        case tFormat::kTagI32:
            std::snprintf(text, sizeof(text), "i32 %" PRId32, static_cast<i32>(bits));
            break;
        case tFormat::kTagU32:
            std::snprintf(text, sizeof(text), "u32 %" PRIu32, static_cast<u32>(bits));
            break;
        case tFormat::kTagI64:
            std::snprintf(text, sizeof(text), "i64 %" PRId64, static_cast<i64>(bits));
            break;
        case tFormat::kTagU64:
            std::snprintf(text, sizeof(text), "u64 %" PRIu64, bits);
            break;
        case tFormat::kTagF32: {
            // Narrowed to 32 bits before the copy, so that memcpy takes the right four bytes on
            // hosts of either byte order.
            const u32 narrow = static_cast<u32>(bits);
            f32 value = 0.0f;
            std::memcpy(&value, &narrow, sizeof(value));
            line = "f32 ";
            appendFloat(line, value, bits, 9, 8);
            _emit(depth, line, status);
            return;
        }
        case tFormat::kTagF64: {
            f64 value = 0.0;
            std::memcpy(&value, &bits, sizeof(value));
            line = "f64 ";
            appendFloat(line, value, bits, 17, 16);
            _emit(depth, line, status);
            return;
        }
        default:
            // Each tag with a nonzero width has a case above. A kind added to getFixedWidth alone
            // would end up here instead of printing an unset text.
            return _stopAt(start, kStatusStreamWrongKind, status);
        }
        _emit(depth, text, status);
    }

    // Prints the object's own line, then walks its contents through _values one level deeper,
    // which may come back here for nested objects.
    void _object(u32 depth, std::size_t start, i32& status)
    {
        // Checked before anything is taken, as each level adds stack frames. Top-level objects
        // have depth 0, so depths 0 to 31 are printed and an object at depth 32 is refused.
        if (depth >= tFormat::kMaximumDepth)
            return _stopAt(start, kStatusStreamNestedTooDeeply, status);
        const u8* bytes = nullptr;
        u64 nameLength = 0;
        if (!_cursor.takeBytes(1, bytes) || !_cursor.takeUnsigned(8, nameLength))
            return _stopAt(start, _endCode(depth), status);
        const u8* name = nullptr;
        if (!_cursor.takeBytes(nameLength, name))
            return _stopAt(start, _takeCode(kStatusStreamLengthBeyondEnd), status);
        // The name is quoted before the next take, which may move the cursor's window.
        std::string line = "object ";
        appendQuoted(line, name, nameLength);
        // The name in the stream has no terminator, hence the std::string. It is also looked up
        // here because name may no longer be valid after the next take. A null table simply means
        // no names.
        const tFieldTable* table =
            _named ? tFieldTable::forClassName(
                         std::string(reinterpret_cast<const char*>(name), nameLength).c_str())
                   : nullptr;
        u64 contentLength = 0;
        if (!_cursor.takeUnsigned(8, contentLength))
            return _stopAt(start, _endCode(depth), status);
        // Tested before the object's line is printed and the limit is pushed, so a limit never
        // reaches past the enclosing one.
        if (contentLength > _cursor.getRemaining())
            return _stopAt(start, kStatusStreamLengthBeyondEnd, status);

        char text[48];
        std::snprintf(text, sizeof(text), ", %" PRIu64 " bytes", contentLength);
        line += text;
        if (!_emit(depth, line, status))
            return;
        // From here to popLimit there is no early return, so limit and table are restored even
        // when the contents fail.
        const std::size_t outer = _cursor.pushLimit(contentLength);
        const tFieldTable* outerTable = _table;
        // _nameField has already counted this object, so the saved index is that of the field
        // after it: for an object in field 2, naming goes on with field 3. A mismatch inside
        // clears only the inner table.
        const u32 outerIndex = _fieldIndex;
        _table = table;
        _fieldIndex = 0;
        _values(depth + 1, status);
        _table = outerTable;
        _fieldIndex = outerIndex;
        _cursor.popLimit(outer);
    }

    // The name of the next value of an object whose class has a field table, as the prefix of
    // its line. A value of another kind than the table says ends the naming in that object: the
    // table does not describe what follows.
    void _nameField(u8 tag)
    {
        _prefix.clear();
        if (_table == nullptr)
            return;
        const tField* field = _table->getAt(_fieldIndex++);
        // The field's kind is compared with the tag directly, so both must use the same numbers. A
        // null field means the object holds more values than its table.
        if (field == nullptr || static_cast<u8>(field->kind) != tag) {
            _table = nullptr;
            return;
        }
        _prefix = field->name;
        _prefix += ": ";
    }

    // As the reader: inside an object, running past its end means its contents are cut; bytes
    // within the limit that could not be had give the cursor's reason.
    i32 _endCode(u32 depth) const noexcept
    {
        // A failed read from the source comes first; otherwise an I/O error would be reported as a
        // damaged stream.
        if (_cursor.getFailure() < 0)
            return _cursor.getFailure();
        return depth > 0 ? kStatusStreamContentsMismatch : kStatusStreamEndsEarly;
    }
    i32 _takeCode(i32 code) const noexcept
    {
        return _cursor.getFailure() < 0 ? _cursor.getFailure() : code;
    }

    // Indents by two spaces per depth and uses up the prefix, as in "  sampleRate: f64 1000" at
    // depth 1. When the sink refuses a line it sets status, so callers with nothing left to do can
    // ignore the result.
    bool _emit(u32 depth, const std::string& text, i32& status)
    {
        std::string line(2 * static_cast<std::size_t>(depth), ' ');
        line += _prefix;
        _prefix.clear();
        line += text;
        return _sink(_context, line, status);
    }

    void _stopAt(std::size_t offset, i32 code, i32& status)
    {
        char text[48];
        std::snprintf(text, sizeof(text), "stopped at byte %zu: ", offset);
        std::string line = text;
        line += tStatus2(code).toString();
        // Merged before the line goes out, and the sink gets a status of its own, so a failing
        // write cannot alter the reason for the stop.
        status = tStatus2::mergeCodes(status, code);
        i32 ignored = 0;
        _sink(_context, line, ignored);
    }

    void _stop(i32 code, i32& status) { _stopAt(0, code, status); }

    tObjectStreamCursor _cursor;
    std::size_t _size;
    u16 _version;
    tSink _sink;
    void* _context;
    bool _named;
    const tFieldTable* _table = nullptr; // of the object whose contents are being printed
    // Index of the next value in _table, counted for the innermost object only.
    u32 _fieldIndex = 0;
    std::string _prefix; // the field name of the line being made
};

// Expects the std::string passed along with it by print. Running out of memory here throws, and
// _print turns that into a status.
bool appendLine(void* context, const std::string& line, i32& /*status*/)
{
    auto* out = static_cast<std::string*>(context);
    *out += line;
    *out += '\n';
    return true;
}

bool putLine(void* context, const std::string& line, i32& status)
{
    auto* out = static_cast<std::FILE*>(context);
    // fputs ends at a zero byte, but appendQuoted has written those from the stream as \x00, so
    // they cannot cut a line short.
    if (std::fputs(line.c_str(), out) < 0 || std::fputc('\n', out) == EOF) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return false;
    }
    return true;
}

} // namespace

// Null data forces the size to 0, so the walk has no bytes to read whatever size was given.
tObjectStreamPrinter::tObjectStreamPrinter(const void* data, std::size_t size) noexcept
    : _data(static_cast<const u8*>(data)), _size(data != nullptr ? size : 0)
{}

tObjectStreamPrinter::tObjectStreamPrinter(iObjectStreamSource& source, std::size_t size,
                                           u16 version) noexcept
    : _data(nullptr), _size(size), _source(&source), _version(version)
{}

void tObjectStreamPrinter::print(std::string& out, i32& status) const noexcept
{
    _print(&appendLine, &out, status);
}

// An earlier error returns first, so a null out is reported only when status was still good.
void tObjectStreamPrinter::print(std::FILE* out, i32& status) const noexcept
{
    if (status < 0)
        return;
    if (out == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    _print(&putLine, out, status);
}

void tObjectStreamPrinter::_print(tLineSink sink, void* context, i32& status) const noexcept
{
    if (status < 0)
        return;
    // This method is noexcept, so a bad_alloc from the walk's strings would end the program if it
    // got out. Lines already delivered stay in the output.
    try {
        // The source decides, not _data, which is null for a source and may be null for memory
        // too. Each print builds a new walk and so starts again at the header.
        if (_source != nullptr) {
            tWalk walk(*_source, _size, _version, sink, context, _named);
            walk.run(status);
        } else {
            tWalk walk(_data, _size, sink, context, _named);
            walk.run(status);
        }
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
}

} // namespace nBECK100
