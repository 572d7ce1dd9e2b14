// The output stream harness and its partner.
#include "tOutputHarness.h"

#include "fell/tArrayReader.h"
#include "moss/tStatusDescriptionEntry.h"
#include "support/tLoadedLibrary.h"

#include <cstring>

namespace nOutputTest {

namespace {

// Drives one output stream by hand: build() brings it up, write() feeds it numbered records, and a
// partner plays the dispatcher on the other side of the shared buffer. On code 256 the partner
// reads the buffer description from the parameter block, and its position, cell and buffer
// accessors resolve addresses out of that description, so a test may call them only after that
// control has arrived. Contents follow from the sample number through recordWord, which is how
// holds() can tell where a record landed.
[[maybe_unused]] const bool kLibraryInstalled = tLoadedLibrary::install();

} // namespace

NBECK_DEFINE_IDENTITY(tTestPartner);

std::vector<u8> makeRecords(u64 first, u32 count)
{
    std::vector<u8> bytes(std::size_t{count} * kRecordBytes);
    for (u32 k = 0; k < count; ++k)
        for (u32 c = 0; c < kRecordBytes / 4; ++c) {
            // The word depends on the absolute sample number, not on k: makeRecords(100, 2) starts
            // its second word with recordWord(100, 1), which is 401 ^ 0x5A5A0000 = 0x5A5A0191.
            const u32 word = recordWord(first + k, c);
            std::memcpy(bytes.data() + std::size_t{k} * kRecordBytes + c * 4, &word, 4);
        }
    return bytes;
}

void tTestPartner::control(u32 code, nGILL100::iControlParameterBlock* in,
                           nGILL100::iControlParameterBlock* out, tStatus2& status)
{
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _codes.push_back(code);
    }
    if (code == 256 && in != nullptr) {
        // Reading starts at the front of the block, wherever the sender left its position.
        in->rewind();
        // A failed read shows up as a test failure through this separate status; the stream sees
        // no error but the one set in answer256.
        tStatus2 local;
        _description.read(*in, local);
        EXPECT_EQ(local.getCode(), 0);
        _described.store(true);
        if (answer256.load() != 0)
            status.raise(answer256.load(), "test", __FILE__, __LINE__);
    } else if (code == 257) {
        // Only the flag is cleared. The description keeps its old addresses.
        _described.store(false);
        if (answer257.load() != 0)
            status.raise(answer257.load(), "test", __FILE__, __LINE__);
    } else if (code == kCounterCode && out != nullptr) {
        ++counterCalls;
        // The order is the reply's layout: the 8-byte count first, then the 4-byte code.
        out->writeU64(counterCount.load(), status);
        out->writeU32(counterCode.load(), status);
    }
}

std::vector<u32> tTestPartner::codes() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _codes;
}

nBRAE100::tBufferPosition* tTestPartner::readPosition() const
{
    return nTARN100::tBufferDescriptionBlock::pointerAt<nBRAE100::tBufferPosition>(
        _description.readPositionAddress);
}

nBRAE100::tBufferPosition* tTestPartner::writePosition() const
{
    return nTARN100::tBufferDescriptionBlock::pointerAt<nBRAE100::tBufferPosition>(
        _description.writePositionAddress);
}

nTARN100::tSharedBusyCell* tTestPartner::cell(u32 index) const
{
    return nTARN100::tBufferDescriptionBlock::pointerAt<nTARN100::tSharedBusyCell>(
        index == 0 ? _description.busyCellAAddress : _description.busyCellBAddress);
}

u8* tTestPartner::buffer() const
{
    return nTARN100::tBufferDescriptionBlock::pointerAt<u8>(_description.bufferAddress);
}

// The new position is not compared with the old one, so a test can also go back to 0 to imitate a
// new run.
void tTestPartner::consumeTo(u64 bytes, i32 code) const
{
    tStatus2 local;
    readPosition()->writeRecord(bytes, bytes, code, local, 1);
}

u64 tTestPartner::written() const
{
    return writePosition()->readRecord().position;
}

tOutputHarness::tOutputHarness()
{
    tStatus2 status;
    // Both partners are registered in every harness, but makeSettings names only the dispatcher. A
    // test that wants the counter sets its ID and control code itself.
    map.add(kDispatcherID, &dispatcher, status);
    map.add(kCounterID, &counter, status);
    EXPECT_EQ(status.getCode(), 0);
}

tOutputHarness::~tOutputHarness()
{
    // Runs while the map, both partners and the facade still exist, and runs a second time when a
    // test has already called release().
    release();
}

tBufferOutputStreamUserModeSettings tOutputHarness::makeSettings(u32 bufferSamples, u32 sampleBytes)
{
    tBufferOutputStreamUserModeSettings settings;
    settings.setRuntimePrimitiveID(kStreamID);
    settings.runtimeDispatcherPrimitiveID = kDispatcherID;
    settings.bufferSizeInSamples = bufferSamples;
    settings.sampleSizeInBytes = sampleBytes;
    return settings;
}

tStatus2 tOutputHarness::build(const tBufferOutputStreamUserModeSettings& settings)
{
    tStatus2 status;
    stream.initialize(settings, &facade, status);
    stream.link(map, status);
    stream.reserveResource(status);
    return status;
}

tStatus2 tOutputHarness::control(u32 code)
{
    tStatus2 status;
    stream.control(code, nullptr, nullptr, status);
    return status;
}

void tOutputHarness::release()
{
    tStatus2 status;
    stream.releaseResource(status);
}

tOutputHarness::tWrite tOutputHarness::write(u64 first, u32 count,
                                             tWriteLocation::tReference reference, i32 offset,
                                             u32 timeoutMs)
{
    const std::vector<u8> bytes = makeRecords(first, count);
    // The reader is given a pointer into bytes, which therefore has to live until writeSamples
    // returns.
    nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
    tWrite result;
    result.count =
        stream.writeSamples(0, count, reference, offset, timeoutMs, &source, result.status);
    return result;
}

u32 tOutputHarness::recordAt(u64 n) const
{
    const u64 at = n * kRecordBytes % dispatcher.description().bufferBytes;
    u32 word = 0;
    std::memcpy(&word, dispatcher.buffer() + at, 4);
    return word;
}

bool tOutputHarness::holds(u64 n, u64 expected) const
{
    const u32 bufferBytes = dispatcher.description().bufferBytes;
    for (u32 c = 0; c < kRecordBytes / 4; ++c) {
        u32 word = 0;
        // The wrap is taken per word, so a record that crosses the end of the buffer is followed
        // to its start. With 16000 bytes, n = 1049 begins at 16784 % 16000 = 784.
        std::memcpy(&word, dispatcher.buffer() + (n * kRecordBytes + c * 4) % bufferBytes, 4);
        if (word != recordWord(expected, c))
            return false;
    }
    return true;
}

i64 entryValue(const tStatus2& status, u32 number)
{
    const tStatusDescriptionEntry* entry = status.findEntry(number);
    // An entry that is absent, one of another kind and one that holds 0 look the same to the
    // caller.
    if (entry == nullptr)
        return 0;
    switch (entry->valueKind) {
    case tStatusDescriptionEntry::kValueU32:
        return entry->u32Value;
    case tStatusDescriptionEntry::kValueI32:
        return entry->i32Value;
    case tStatusDescriptionEntry::kValueU64:
        return static_cast<i64>(entry->u64Value);
    default:
        return 0;
    }
}

} // namespace nOutputTest
