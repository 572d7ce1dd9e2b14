// Reading object streams from memory. Every tag, length and bound is checked before it is used:
// the bytes are untrusted.
#include "beck/tMemoryObjectReader.h"

#include "beck/beckStatus.h"
#include "beck/iExternalizable.h"
#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"

#include <cstring>
#include <new>

namespace nBECK100 {

namespace {

using tFormat = tObjectStreamFormat;

// Deletes an object that is not handed out, without touching the caller's status.
void discardObject(const tClass& objectClass, tObject* object) noexcept
{
    i32 local = 0;
    objectClass.deleteInstance(object, local);
}

} // namespace

// Null data gives the cursor a limit of zero, so it fails the header check like an empty stream. A
// constructor has no status to report through, so the result waits in _streamStatus until the
// first read merges it.
tMemoryObjectReader::tMemoryObjectReader(const void* data, std::size_t size) noexcept
    : _cursor(static_cast<const u8*>(data), size)
{
    _streamStatus = _cursor.takeHeader();
}

// Taking the header already calls the source, so a source that fails here leaves its own code as
// the stream status.
tMemoryObjectReader::tMemoryObjectReader(iObjectStreamSource& source, std::size_t size,
                                         u16 version) noexcept
    : _cursor(source, size)
{
    _streamStatus = _cursor.takeHeader(version);
}

tMemoryObjectReader::~tMemoryObjectReader() = default;

// An error already in status skips the read without ending the stream, so a caller can chain
// several reads and check once. Values of 0 and above count as success.
bool tMemoryObjectReader::_mayRead(i32& status) noexcept
{
    if (status < 0)
        return false;
    if (_streamStatus < 0) {
        status = tStatus2::mergeCodes(status, _streamStatus);
        return false;
    }
    return true;
}

// The first code stays as the stream status; later ones only reach the caller's status. Otherwise
// an outer object that fails because of an inner one could hide the original cause.
void tMemoryObjectReader::_fail(i32 code, i32& status) noexcept
{
    if (_streamStatus >= 0)
        _streamStatus = code;
    status = tStatus2::mergeCodes(status, code);
}

i32 tMemoryObjectReader::_endCode() const noexcept
{
    // Bytes within the limit that could not be had (a failing source, no memory for the window).
    if (_cursor.getFailure() < 0)
        return _cursor.getFailure();
    // Inside an object the bytes up to its end exist (the frame was checked), so running past
    // the limit means the object reads more than it owns.
    return _depth > 0 ? kStatusStreamContentsMismatch : kStatusStreamEndsEarly;
}

i32 tMemoryObjectReader::_takeCode(i32 code) const noexcept
{
    return _cursor.getFailure() < 0 ? _cursor.getFailure() : code;
}

bool tMemoryObjectReader::_readFixed(u8 tag, u64& bits, i32& status) noexcept
{
    if (!_mayRead(status))
        return false;
    u8 stored = 0;
    if (!_cursor.peekTag(stored)) {
        _fail(_endCode(), status);
        return false;
    }
    if (stored != tag) {
        _fail(kStatusStreamWrongKind, status);
        return false;
    }
    const u32 width = tFormat::getFixedWidth(tag);
    // peekTag succeeded, so at least one byte remains and the subtraction cannot wrap. With a
    // width of 4, 5 bytes must remain, tag included.
    if (_cursor.getRemaining() - 1 < width) {
        _fail(_endCode(), status);
        return false;
    }
    const u8* skipped = nullptr;
    // The payload can still be missing here: over a source the window may end right after the tag,
    // and the refill may fail.
    if (!_cursor.takeBytes(1, skipped) || !_cursor.takeUnsigned(width, bits)) {
        _fail(_endCode(), status);
        return false;
    }
    return true;
}

std::string tMemoryObjectReader::readString(i32& status) noexcept
{
    if (!_mayRead(status))
        return std::string();
    u8 stored = 0;
    if (!_cursor.peekTag(stored)) {
        _fail(_endCode(), status);
        return std::string();
    }
    if (stored != tFormat::kTagString) {
        _fail(kStatusStreamWrongKind, status);
        return std::string();
    }
    if (_cursor.getRemaining() < 1 + 8) {
        _fail(_endCode(), status);
        return std::string();
    }
    const u8* skipped = nullptr;
    u64 length = 0;
    if (!_cursor.takeBytes(1, skipped) || !_cursor.takeUnsigned(8, length)) {
        _fail(_endCode(), status);
        return std::string();
    }
    // Checked before anything is allocated, so a stored length cannot ask for more memory than
    // the stream holds.
    const u8* bytes = nullptr;
    if (!_cursor.takeBytes(length, bytes)) {
        _fail(_takeCode(kStatusStreamLengthBeyondEnd), status);
        return std::string();
    }
    // bytes points into the caller's memory or the cursor's window and is valid only until the
    // next take, so it is copied at once.
    try {
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        _fail(kStatusOutOfMemory, status);
        return std::string();
    }
}

bool tMemoryObjectReader::readBool(i32& status) noexcept
{
    u64 bits = 0;
    if (!_readFixed(tFormat::kTagBool, bits, status))
        return false;
    // Only 0 and 1 are accepted; a stored 2 ends the stream, although its tag was right.
    if (bits > 1) {
        _fail(kStatusStreamWrongKind, status);
        return false;
    }
    return bits == 1;
}

i8 tMemoryObjectReader::readI8(i32& status) noexcept
{
    u64 bits = 0;
    // Narrowing to the unsigned type first keeps the stored bit pattern: 0xFF becomes u8 255 and
    // then i8 -1. readI16 and readI32 work the same way. A result of 0 may also mean failure, so
    // status decides.
    return _readFixed(tFormat::kTagI8, bits, status) ? static_cast<i8>(static_cast<u8>(bits)) : 0;
}

u8 tMemoryObjectReader::readU8(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagU8, bits, status) ? static_cast<u8>(bits) : 0;
}

i16 tMemoryObjectReader::readI16(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagI16, bits, status) ? static_cast<i16>(static_cast<u16>(bits))
                                                      : 0;
}

u16 tMemoryObjectReader::readU16(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagU16, bits, status) ? static_cast<u16>(bits) : 0;
}

i32 tMemoryObjectReader::readI32(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagI32, bits, status) ? static_cast<i32>(static_cast<u32>(bits))
                                                      : 0;
}

u32 tMemoryObjectReader::readU32(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagU32, bits, status) ? static_cast<u32>(bits) : 0;
}

i64 tMemoryObjectReader::readI64(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagI64, bits, status) ? static_cast<i64>(bits) : 0;
}

u64 tMemoryObjectReader::readU64(i32& status) noexcept
{
    u64 bits = 0;
    return _readFixed(tFormat::kTagU64, bits, status) ? bits : 0;
}

f32 tMemoryObjectReader::readF32(i32& status) noexcept
{
    u64 bits = 0;
    if (!_readFixed(tFormat::kTagF32, bits, status))
        return 0.0f;
    const u32 narrow = static_cast<u32>(bits);
    f32 value = 0.0f;
    std::memcpy(&value, &narrow, sizeof(value));
    return value;
}

f64 tMemoryObjectReader::readF64(i32& status) noexcept
{
    u64 bits = 0;
    if (!_readFixed(tFormat::kTagF64, bits, status))
        return 0.0;
    f64 value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

tObject* tMemoryObjectReader::readObject(i32& status) noexcept
{
    if (!_mayRead(status))
        return nullptr;
    u8 stored = 0;
    if (!_cursor.peekTag(stored)) {
        _fail(_endCode(), status);
        return nullptr;
    }
    // A null object is a tag alone. It returns nullptr with status unchanged, so callers tell it
    // from a failure by status.
    if (stored == tFormat::kTagNullObject) {
        const u8* skipped = nullptr;
        if (!_cursor.takeBytes(1, skipped))
            _fail(_endCode(), status);
        return nullptr;
    }
    if (stored != tFormat::kTagObject) {
        _fail(kStatusStreamWrongKind, status);
        return nullptr;
    }
    return _readObjectFrame(status);
}

tObject* tMemoryObjectReader::_readObjectFrame(i32& status) noexcept
{
    // readExternal may call readObject again, so this bounds the recursion, and the native stack
    // with it, whatever the stream holds.
    if (_depth >= tFormat::kMaximumDepth) {
        _fail(kStatusStreamNestedTooDeeply, status);
        return nullptr;
    }
    const u8* skipped = nullptr;
    if (!_cursor.takeBytes(1, skipped)) {
        _fail(_endCode(), status);
        return nullptr;
    }

    u64 nameLength = 0;
    if (!_cursor.takeUnsigned(8, nameLength)) {
        _fail(_endCode(), status);
        return nullptr;
    }
    // Checked before the maximum below, so a length past the end is reported as such and not as an
    // unknown class.
    if (nameLength > _cursor.getRemaining()) {
        _fail(kStatusStreamLengthBeyondEnd, status);
        return nullptr;
    }
    // No registered name is empty or longer than the maximum, so such a name is unknown without
    // a lookup, and the name fits a buffer on the stack.
    if (nameLength == 0 || nameLength > tClassImplementation::kMaximumNameLength) {
        _fail(kStatusStreamUnknownClass, status);
        return nullptr;
    }
    const u8* nameBytes = nullptr;
    if (!_cursor.takeBytes(nameLength, nameBytes)) {
        _fail(_takeCode(kStatusStreamLengthBeyondEnd), status);
        return nullptr;
    }
    char name[tClassImplementation::kMaximumNameLength + 1];
    std::memcpy(name, nameBytes, static_cast<std::size_t>(nameLength));
    name[nameLength] = '\0';
    // The lookup takes a terminated string, so a stored name of 'a', NUL, 'b' would be looked up
    // as 'a'. The search covers only the stored bytes and not the added terminator.
    if (std::memchr(name, '\0', static_cast<std::size_t>(nameLength)) != nullptr) {
        _fail(kStatusStreamUnknownClass, status);
        return nullptr;
    }

    // The lookup has its own status because its code is replaced by kStatusStreamUnknownClass.
    // objectClass lives to the end of the function, so its reference on the class's library lasts
    // while the object is created, filled or discarded.
    i32 lookup = 0;
    const tClass objectClass = tClass::forName(name, lookup);
    if (lookup < 0 || objectClass.isEmpty()) {
        _fail(kStatusStreamUnknownClass, status);
        return nullptr;
    }
    // An interface's class is registered only so that its name is known; its factory is not
    // called.
    if (!objectClass.getImplementation()->isCreatable()) {
        _fail(kStatusStreamClassNotCreatable, status);
        return nullptr;
    }

    u64 contentLength = 0;
    if (!_cursor.takeUnsigned(8, contentLength)) {
        _fail(_endCode(), status);
        return nullptr;
    }
    // pushLimit does not check its length, so a content length past the enclosing limit must be
    // refused here; otherwise an inner object could read bytes of the outer one.
    if (contentLength > _cursor.getRemaining()) {
        _fail(kStatusStreamLengthBeyondEnd, status);
        return nullptr;
    }

    i32 creation = status;
    tObject* object = objectClass.newInstance(creation);
    // A null object without an error code counts as a class that is not creatable.
    if (object == nullptr) {
        _fail(creation < 0 ? creation : kStatusStreamClassNotCreatable, status);
        return nullptr;
    }
    status = tStatus2::mergeCodes(status, creation);
    auto* externalizable = identityCast<iExternalizable>(object);
    if (externalizable == nullptr) {
        discardObject(objectClass, object);
        _fail(kStatusStreamClassNotExternalizable, status);
        return nullptr;
    }

    // At position 100 with a content length of 20, contentEnd and the new limit are both 120, and
    // outerLimit keeps the old limit, say 300, for the restore.
    const std::size_t contentEnd = _cursor.getPosition() + static_cast<std::size_t>(contentLength);
    const std::size_t outerLimit = _cursor.pushLimit(contentLength);
    ++_depth;
    // This function is noexcept, so an exception leaving it would end the process. Turning it into
    // a status also lets the depth and limit below be restored.
    try {
        externalizable->readExternal(*this, status);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    } catch (...) {
        status = tStatus2::mergeCodes(status, kStatusStreamContentsMismatch);
    }
    --_depth;
    _cursor.popLimit(outerLimit);

    if (status < 0 || _streamStatus < 0) {
        // An error inside the object ends the stream (the rest of its contents was not read),
        // even one that its readExternal kept from the caller.
        _fail(status < 0 ? status : _streamStatus, status);
        discardObject(objectClass, object);
        return nullptr;
    }
    // Reading past the end already failed at the limit, so this catches an object that read too
    // little: stopping at 112 instead of 120 would leave 8 bytes to be taken for the next value.
    if (_cursor.getPosition() != contentEnd) {
        _fail(kStatusStreamContentsMismatch, status);
        discardObject(objectClass, object);
        return nullptr;
    }
    return object;
}

u64 tMemoryObjectReader::getRemainingBytes() const noexcept
{
    // Zero once the stream has failed, so a loop that reads while bytes remain comes to an end.
    if (_streamStatus < 0)
        return 0;
    return _cursor.getRemaining();
}

} // namespace nBECK100
