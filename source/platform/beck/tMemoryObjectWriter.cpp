// Writing object streams into memory.
#include "beck/tMemoryObjectWriter.h"

#include "beck/beckStatus.h"
#include "beck/iExternalizable.h"
#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "beck/tObject.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace nBECK100 {

namespace {

using tFormat = tObjectStreamFormat;

} // namespace

tMemoryObjectWriter::tMemoryObjectWriter() noexcept : _bytes(&_ownBytes)
{
    _writeHeader();
}

// Bytes already in target stay in front of the header. Marks are sizes of the vector and not
// stream offsets, so a failing write does not cut into them.
tMemoryObjectWriter::tMemoryObjectWriter(std::vector<u8>& target) noexcept : _bytes(&target)
{
    _writeHeader();
}

void tMemoryObjectWriter::_writeHeader() noexcept
{
    // A failure here is kept as the stream status and reported by the first write.
    i32 status = 0;
    u8 header[tFormat::kHeaderSize];
    std::memcpy(header, tFormat::kMagic, sizeof(tFormat::kMagic));
    tFormat::storeLittleEndian(header + sizeof(tFormat::kMagic), tFormat::kVersion, 2);
    _append(header, sizeof(header), _bytes->size(), status);
}

tMemoryObjectWriter::~tMemoryObjectWriter() = default;

bool tMemoryObjectWriter::_mayWrite(i32& status) noexcept
{
    if (status < 0)
        return false;
    if (_streamStatus < 0) {
        status = tStatus2::mergeCodes(status, _streamStatus);
        return false;
    }
    return true;
}

void tMemoryObjectWriter::_fail(i32 code, std::size_t mark, i32& status) noexcept
{
    // The size is compared first because nothing may have been added after mark. With mark 40 and
    // a size of 52, the last 12 bytes go.
    if (_bytes->size() > mark)
        _bytes->erase(_bytes->begin() + static_cast<std::ptrdiff_t>(mark), _bytes->end());
    if (_streamStatus >= 0)
        _streamStatus = code;
    status = tStatus2::mergeCodes(status, code);
}

// mark is the start of the whole value, not of these bytes, so a later part that finds no memory
// also removes the parts appended before it. Both exceptions caught here are reported as out of
// memory.
bool tMemoryObjectWriter::_append(const u8* bytes, std::size_t count, std::size_t mark,
                                  i32& status) noexcept
{
    try {
        _bytes->insert(_bytes->end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        _fail(kStatusOutOfMemory, mark, status);
        return false;
    } catch (const std::length_error&) {
        _fail(kStatusOutOfMemory, mark, status);
        return false;
    }
    return true;
}

bool tMemoryObjectWriter::_writeLength(u64 length, std::size_t mark, i32& status) noexcept
{
    u8 encoded[8];
    tFormat::storeLittleEndian(encoded, length, 8);
    return _append(encoded, sizeof(encoded), mark, status);
}

void tMemoryObjectWriter::_writeFixed(u8 tag, u64 bits, i32& status) noexcept
{
    if (!_mayWrite(status))
        return;
    u8 encoded[1 + 8];
    const u32 width = tFormat::getFixedWidth(tag);
    encoded[0] = tag;
    // All eight bytes are encoded and only the value's width is appended: the narrower values
    // carry their bits in the low bytes.
    tFormat::storeLittleEndian(encoded + 1, bits, 8);
    // For an i16 of -2 the bits are 0xFFFE, stored as FE FF and six zero bytes; with a width of 2,
    // the tag and the first two bytes are appended.
    _append(encoded, 1 + width, _bytes->size(), status);
}

void tMemoryObjectWriter::writeString(const std::string& value, i32& status) noexcept
{
    if (!_mayWrite(status))
        return;
    // A string takes 1 tag byte, 8 length bytes and its contents, so "abc" takes 12. One mark
    // covers all three appends. The length counts bytes, so zeros inside the string are kept.
    const std::size_t mark = _bytes->size();
    const u8 tag = tFormat::kTagString;
    if (_append(&tag, 1, mark, status) && _writeLength(value.size(), mark, status))
        _append(reinterpret_cast<const u8*>(value.data()), value.size(), mark, status);
}

void tMemoryObjectWriter::writeBool(bool value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagBool, value ? 1 : 0, status);
}

void tMemoryObjectWriter::writeI8(i8 value, i32& status) noexcept
{
    // Going through the unsigned type avoids sign extension: -1 becomes 0xFF and not 64 set bits.
    // writeI16 and writeI32 do the same.
    _writeFixed(tFormat::kTagI8, static_cast<u8>(value), status);
}

void tMemoryObjectWriter::writeU8(u8 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagU8, value, status);
}

void tMemoryObjectWriter::writeI16(i16 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagI16, static_cast<u16>(value), status);
}

void tMemoryObjectWriter::writeU16(u16 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagU16, value, status);
}

void tMemoryObjectWriter::writeI32(i32 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagI32, static_cast<u32>(value), status);
}

void tMemoryObjectWriter::writeU32(u32 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagU32, value, status);
}

void tMemoryObjectWriter::writeI64(i64 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagI64, static_cast<u64>(value), status);
}

void tMemoryObjectWriter::writeU64(u64 value, i32& status) noexcept
{
    _writeFixed(tFormat::kTagU64, value, status);
}

void tMemoryObjectWriter::writeF32(f32 value, i32& status) noexcept
{
    u32 bits = 0;
    // Copies the bit pattern, so the value is stored as it is, a negative zero or a NaN included,
    // and not converted to an integer.
    std::memcpy(&bits, &value, sizeof(bits));
    _writeFixed(tFormat::kTagF32, bits, status);
}

void tMemoryObjectWriter::writeF64(f64 value, i32& status) noexcept
{
    u64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    _writeFixed(tFormat::kTagF64, bits, status);
}

// Appends the tag, the class name with its length, a zero content length and then the contents.
// The real length is filled in last, since it is known only after writeExternal has run.
void tMemoryObjectWriter::writeObject(const tObject* object, i32& status) noexcept
{
    if (!_mayWrite(status))
        return;
    const std::size_t mark = _bytes->size();
    if (object == nullptr) {
        const u8 tag = tFormat::kTagNullObject;
        _append(&tag, 1, mark, status);
        return;
    }
    const auto* externalizable = identityCast<iExternalizable>(object);
    // The class lookup has its own status, so the caller gets kStatusStreamObjectNotStorable
    // instead of the lookup's code.
    i32 lookup = 0;
    const tClass objectClass = object->getClass(lookup);
    // Only an object whose class a reader can find by name again can be stored.
    if (externalizable == nullptr || lookup < 0 || objectClass.isEmpty() ||
        !objectClass.getImplementation()->isConstructed()) {
        _fail(kStatusStreamObjectNotStorable, mark, status);
        return;
    }
    // Refused here as a reader would refuse it; this also ends a cycle of objects storing each
    // other.
    if (_depth >= tFormat::kMaximumDepth) {
        _fail(kStatusStreamNestedTooDeeply, mark, status);
        return;
    }

    const char* name = objectClass.getName();
    const std::size_t nameLength = std::strlen(name);
    const u8 tag = tFormat::kTagObject;
    if (!_append(&tag, 1, mark, status) || !_writeLength(nameLength, mark, status) ||
        !_append(reinterpret_cast<const u8*>(name), nameLength, mark, status))
        return;
    // An offset is kept because the appends in writeExternal can move the vector's storage, which
    // would leave a pointer dangling.
    const std::size_t lengthOffset = _bytes->size();
    if (!_writeLength(0, mark, status))
        return;
    const std::size_t contentStart = _bytes->size();

    // writeExternal may call writeObject on this writer, so the depth must go up before the call
    // and come down again on each way out of it, exceptions included.
    ++_depth;
    try {
        externalizable->writeExternal(*this, status);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    } catch (...) {
        status = tStatus2::mergeCodes(status, kStatusStreamObjectNotStorable);
    }
    --_depth;
    // An error inside the object, even one its writeExternal kept from the caller, leaves no
    // part of the object behind.
    if (status < 0 || _streamStatus < 0) {
        _fail(status < 0 ? status : _streamStatus, mark, status);
        return;
    }
    // The length excludes its own eight bytes: with lengthOffset 122, contentStart is 130, and a
    // final size of 150 stores 20. A reader requires the object to consume exactly that many
    // bytes.
    tFormat::storeLittleEndian(_bytes->data() + lengthOffset, _bytes->size() - contentStart, 8);
}

} // namespace nBECK100
