// The settings of every transfer strategy primitive.
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/nameOnce.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Holds the stream IDs, their sample sizes and the mask flag of a transfer strategy, and copies,
// stores and restores them. writeExternal and readExternal must keep the same field order, with
// readList and writeList as matching halves. Copying has no status parameter, so _assignFields
// leaves a memory failure in _copyStatus, where clone picks it up. The ID list also serves as the
// list of primitives these settings refer to.
NBECK_DEFINE_BROKER_CLASS(tTransferStrategyPrimitiveSettings);

namespace {

// Every stored U32 takes a tag byte and four value bytes.
constexpr u64 kStoredU32Bytes = 5;

// Reported by getPrimitiveReference as the setting that holds the ID.
constexpr const char* kReferenceName = "streamPrimitiveIDVtr";

// The fields after the base's, as stored when both lists are empty.
constexpr ::nBECK100::tField kFields[] = {
    {"streamPrimitiveIDCount", ::nBECK100::tFieldKind::kU32},
    {"sampleSizeCount", ::nBECK100::tFieldKind::kU32},
    {"useRecordMasks", ::nBECK100::tFieldKind::kU32},
};

// These four pointers are named objects because nameOnce takes the address of one as its template
// argument.
constexpr const char* kBufferInputName =
    tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName;
constexpr const char* kBufferOutputName =
    tTransferStrategyPrimitiveSettings::kBufferOutputStreamSupervisorClassName;
constexpr const char* kInputName =
    tTransferStrategyPrimitiveSettings::kInputStreamSupervisorClassName;
constexpr const char* kOutputName =
    tTransferStrategyPrimitiveSettings::kOutputStreamSupervisorClassName;

// Reads a stored count and that many U32 values into values; -88313 for a count that the bytes
// left cannot hold, before anything is reserved.
void readList(::nBECK100::iObjectReader& reader, std::vector<u32>& values, i32& status) noexcept
{
    const u32 count = reader.readU32(status);
    if (status < 0)
        return;
    // The bytes left are divided, as multiplying the count could overflow. With 12 bytes left, 12
    // / 5 allows 2 values, so a count of 3 is refused.
    if (count > reader.getRemainingBytes() / kStoredU32Bytes) {
        status = tStatus2::mergeCodes(status, kStatusStreamLengthBeyondEnd);
        return;
    }
    try {
        // Reserving the full count here means that push_back below never has to allocate, so
        // nothing can throw out of this noexcept function from the loop.
        values.reserve(count);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    for (u32 i = 0; i < count && status >= 0; ++i) {
        const u32 value = reader.readU32(status);
        // A value is kept only when its own read succeeded, so a failed read adds no entry.
        if (status >= 0)
            values.push_back(value);
    }
}

// Writes the count before the values, as readList expects. The list 7, 9 is stored as 2, 7, 9,
// which is 15 bytes at 5 bytes each; an empty list is just its count.
void writeList(::nBECK100::iObjectWriter& writer, const std::vector<u32>& values,
               i32& status) noexcept
{
    writer.writeU32(static_cast<u32>(values.size()), status);
    for (const u32 value : values)
        writer.writeU32(value, status);
}

} // namespace

// Links to the base's table, so kFields names only the fields this class adds.
const ::nBECK100::tFieldTable tTransferStrategyPrimitiveSettings::kFieldTable = {
    &tTransferStrategyPrimitiveSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kFields, sizeof kFields / sizeof kFields[0]};

tTransferStrategyPrimitiveSettings::tTransferStrategyPrimitiveSettings() noexcept = default;

tTransferStrategyPrimitiveSettings::tTransferStrategyPrimitiveSettings(
    const tTransferStrategyPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    _assignFields(other);
}

tTransferStrategyPrimitiveSettings& tTransferStrategyPrimitiveSettings::operator=(
    const tTransferStrategyPrimitiveSettings& other) noexcept
{
    // Assigning an object to itself changes nothing, so the copying is skipped.
    if (this != &other)
        _assignFields(other);
    return *this;
}

tTransferStrategyPrimitiveSettings::~tTransferStrategyPrimitiveSettings() = default;

// Each list is copied in its own try block: when one runs out of memory, that list is left empty
// and the other is still copied. The two lists can then differ in length, so a copy whose
// _copyStatus holds an error must not be used as a complete one.
void tTransferStrategyPrimitiveSettings::_assignFields(
    const tTransferStrategyPrimitiveSettings& other) noexcept
{
    tPrimitiveSettings::operator=(other);
    useRecordMasks = other.useRecordMasks;
    try {
        streamPrimitiveIDVtr = other.streamPrimitiveIDVtr;
    } catch (const std::bad_alloc&) {
        streamPrimitiveIDVtr.clear();
        TARN_RAISE(_copyStatus, kStatusOutOfMemory);
    }
    try {
        sampleSizeVtr = other.sampleSizeVtr;
    } catch (const std::bad_alloc&) {
        sampleSizeVtr.clear();
        TARN_RAISE(_copyStatus, kStatusOutOfMemory);
    }
}

const std::string&
tTransferStrategyPrimitiveSettings::getBufferInputStreamTransferStrategySupervisorClassName(
    tStatus2& status) const noexcept
{
    return nameOnce<&kBufferInputName>(status);
}

const std::string&
tTransferStrategyPrimitiveSettings::getBufferOutputStreamTransferStrategySupervisorClassName(
    tStatus2& status) const noexcept
{
    return nameOnce<&kBufferOutputName>(status);
}

const std::string&
tTransferStrategyPrimitiveSettings::getInputStreamTransferStrategySupervisorClassName(
    tStatus2& status) const noexcept
{
    return nameOnce<&kInputName>(status);
}

const std::string&
tTransferStrategyPrimitiveSettings::getOutputStreamTransferStrategySupervisorClassName(
    tStatus2& status) const noexcept
{
    return nameOnce<&kOutputName>(status);
}

void tTransferStrategyPrimitiveSettings::makeEmpty(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    streamPrimitiveIDVtr.clear();
    sampleSizeVtr.clear();
    useRecordMasks = 0;
}

tTransferStrategyPrimitiveSettings*
tTransferStrategyPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                             tStatus2& status) noexcept
{
    return easyCastSettings<tTransferStrategyPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tTransferStrategyPrimitiveSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    // The copy is created through its class object, and for that reason it is given back through
    // deleteThroughBroker below rather than with delete.
    auto* copy =
        createInstanceAs<tTransferStrategyPrimitiveSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    *copy = *this;
    // The assignment above cannot return an error, so its outcome is read from the copy. An
    // incomplete copy is destroyed here and the caller gets null with the out-of-memory code.
    if (copy->_copyStatus.isFatal()) {
        deleteThroughBroker(copy, status);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return copy;
}

void tTransferStrategyPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                       i32& status) const
{
    if (status < 0)
        return;
    // The base's fields come first, then the IDs, the sizes and the flag; a change of order here
    // needs the same change in readExternal. Two IDs and two sizes make 3 + 3 + 1 stored values,
    // 35 bytes after the base's part.
    tPrimitiveSettings::writeExternal(writer, status);
    writeList(writer, streamPrimitiveIDVtr, status);
    writeList(writer, sampleSizeVtr, status);
    writer.writeU32(useRecordMasks, status);
}

void tTransferStrategyPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                      i32& status)
{
    if (status < 0)
        return;
    // Read into locals and take them over only when every read succeeded, so that a stream cut
    // short or corrupted leaves no half-read object behind.
    tTransferStrategyPrimitiveSettings stored;
    stored.tPrimitiveSettings::readExternal(reader, status);
    std::vector<u32> ids;
    std::vector<u32> sizes;
    readList(reader, ids, status);
    if (status < 0)
        return;
    readList(reader, sizes, status);
    const u32 masks = reader.readU32(status);
    // One check covers both the size list and the flag, since the status is handed from one read
    // to the next and nothing has been taken over yet.
    if (status < 0)
        return;
    // Only the base part of the local object is used; the lists were read into separate vectors.
    // Swapping them in allocates nothing, so this step cannot run out of memory for them.
    tPrimitiveSettings::operator=(stored);
    streamPrimitiveIDVtr.swap(ids);
    sampleSizeVtr.swap(sizes);
    useRecordMasks = masks;
}

// Counts entries, not distinct primitives: an ID listed twice is counted twice and is reported at
// both indexes.
u32 tTransferStrategyPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    return static_cast<u32>(streamPrimitiveIDVtr.size());
}

bool tTransferStrategyPrimitiveSettings::getPrimitiveReference(
    u32 index, u32& runtimePrimitiveID, const char*& settingName) const noexcept
{
    // Beyond the end, both output parameters stay untouched. With 3 IDs, index 2 is the last that
    // succeeds and index 3 returns false.
    if (index >= streamPrimitiveIDVtr.size())
        return false;
    runtimePrimitiveID = streamPrimitiveIDVtr[index];
    // The name is the same for every index, so a caller that wants to tell entries apart needs the
    // index as well.
    settingName = kReferenceName;
    return true;
}

} // namespace nTARN100
