// Defaults, accessors, copies and owned masks of the read and write descriptions.
#include "beck/tObject.h"
#include "registry/tLibraryFrame.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/tDigitalDataSpecification.h"
#include "tarn/streams/tReadSpecification.h"
#include "tarn/streams/tRecordReadRequest.h"
#include "tarn/streams/tStreamAttributes.h"
#include "tarn/streams/tTerminal.h"
#include "tarn/streams/tTerminalSpecifier.h"
#include "tarn/streams/tWriteRequest.h"
#include "tarn/streams/tWriteSpecification.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;

// A client's record sink that counts what it is given.
class tCountingSink final : public nFELL100::iWriteable<u8>
{
public:
    // Returns before counting when the status is fatal, so a refused write leaves the total alone.
    // The data pointer is not read, which is what lets writeOne pass null.
    u32 write(const u8* /*p*/, u32 n, tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        bytes += n;
        return n;
    }
    bool writeOne(const u8& /*value*/, tStatus2& status) override
    {
        // Goes through write so that the status check and the count stay in one place. One value
        // counts as 1 byte, and a fatal status gives 0, hence false.
        return write(nullptr, 1, status) == 1;
    }
    void flush(tStatus2& /*status*/) override {}
    // A fixed figure that does not shrink as bytes grows. It differs from the 0xFFFFFFFF expected
    // of the default and inert sinks.
    u32 space(tStatus2& /*status*/) override { return 16; }
    void reset(tStatus2& /*status*/) override { bytes = 0; }

    u64 bytes = 0;
};

// Stands in for a client's scaler: only its address is stored.
iScaler* fakeScaler()
{
    // Static, so repeated calls give the same address and the tests can compare against it. The
    // int is no real scaler, so nothing may call through the returned pointer.
    static int storage = 0;
    return reinterpret_cast<iScaler*>(&storage);
}

// Gives the six numbers the values 1 to 6, so a setter or a copy that mixes up two fields shows in
// expectLayout. The nine setters share one status, so passing one that holds an error tests that
// they all refuse.
template <class T>
void fillLayout(T& spec, u8* in, u8* out, tStatus2& status)
{
    spec.setInputBuffer(in, status);
    spec.setOutputBuffer(out, status);
    spec.setInputStart(1, status);
    spec.setInputStride(2, status);
    spec.setInputItemSize(3, status);
    spec.setOutputStart(4, status);
    spec.setOutputStride(5, status);
    spec.setOutputItemSize(6, status);
    spec.setScaler(fakeScaler(), status);
}

// Checks a layout against what fillLayout wrote, or against an untouched object when in is null:
// the numbers are then expected to be 0 instead of 1 to 6. It reads through its own new status, so
// it also works after setters were given an error.
template <class T>
void expectLayout(const T& spec, u8* in, u8* out, iScaler* scaler)
{
    tStatus2 status;
    const bool filled = in != nullptr;
    EXPECT_EQ(spec.getInputBuffer(status), in);
    EXPECT_EQ(spec.getOutputBuffer(status), out);
    EXPECT_EQ(spec.getInputStart(status), filled ? 1u : 0u);
    EXPECT_EQ(spec.getInputStride(status), filled ? 2u : 0u);
    EXPECT_EQ(spec.getInputItemSize(status), filled ? 3u : 0u);
    EXPECT_EQ(spec.getOutputStart(status), filled ? 4u : 0u);
    EXPECT_EQ(spec.getOutputStride(status), filled ? 5u : 0u);
    EXPECT_EQ(spec.getOutputItemSize(status), filled ? 6u : 0u);
    EXPECT_EQ(spec.getScaler(status), scaler);
}

TEST(ReadSpecification, DefaultsSettersAndCopies)
{
    tStatus2 status;
    tReadSpecification fresh(status);
    expectLayout(fresh, nullptr, nullptr, nullptr);

    u8 in[8] = {};
    u8 out[8] = {};
    // Built without a status, unlike fresh, so both forms of the constructor are used.
    tReadSpecification spec;
    fillLayout(spec, in, out, status);
    EXPECT_TRUE(status.isSuccess());
    expectLayout(spec, in, out, fakeScaler());

    const tReadSpecification copy(spec);
    expectLayout(copy, in, out, fakeScaler());
    tReadSpecification assigned;
    // The target already exists, so this runs the assignment operator and not the copy constructor
    // tested above.
    assigned = spec;
    expectLayout(assigned, in, out, fakeScaler());
}

TEST(ReadSpecification, SettersKeepValuesWhenStatusHoldsError)
{
    u8 in[1] = {};
    tStatus2 failed(-1);
    tReadSpecification spec;
    // The same buffer serves for input and output because neither address should be stored. A
    // setter that ignored the error would break the check for nulls and zeros that follows.
    fillLayout(spec, in, in, failed);
    expectLayout(spec, nullptr, nullptr, nullptr);
    // The setters must leave the caller's first error in place as well as the layout.
    EXPECT_EQ(failed.getCode(), -1);
}

TEST(WriteSpecification, LayoutAndMaskTravelWithCopies)
{
    u8 in[4] = {};
    u8 out[4] = {};
    // The bytes are nonzero and differ from one another, so a cleared, shifted or partly copied
    // mask cannot pass for the right one.
    const u8 mask[3] = {0x0F, 0xF0, 0x81};
    tStatus2 status;
    tWriteSpecification spec(status);
    EXPECT_EQ(spec.getBitMask(status), nullptr);
    EXPECT_EQ(spec.getBitMaskWidth(status), 0u);
    fillLayout(spec, in, out, status);
    spec.setBitMaskAndWidth(mask, 3, status);
    ASSERT_TRUE(status.isSuccess());
    ASSERT_NE(spec.getBitMask(status), nullptr);
    // The object must hold its own copy of the mask. If it kept the caller's pointer, the mask
    // would change or dangle along with the caller's array.
    EXPECT_NE(spec.getBitMask(status), mask);

    tWriteSpecification copy(spec);
    tWriteSpecification assigned;
    // Gives the target a 1-byte mask first, so the assignment has to replace an existing mask with
    // a wider one, 3 bytes, and not just fill an empty object.
    assigned.setBitMaskAndWidth(mask, 1, status);
    assigned = spec;
    // Runs the same checks on the copy-constructed and the assigned object. Sharing the source's
    // mask would fail here even though the bytes match.
    for (const tWriteSpecification* each : {&copy, &assigned}) {
        expectLayout(*each, in, out, fakeScaler());
        // The width is asserted, not just expected, because the comparison below reads three bytes
        // from the mask.
        ASSERT_EQ(each->getBitMaskWidth(status), 3u);
        ASSERT_NE(each->getBitMask(status), nullptr);
        EXPECT_NE(each->getBitMask(status), spec.getBitMask(status)) << "the mask must be owned";
        EXPECT_EQ(std::vector<u8>(each->getBitMask(status), each->getBitMask(status) + 3),
                  std::vector<u8>(mask, mask + 3));
    }
    // Self-assignment keeps the mask.
    auto& self = assigned;
    // Source and target are one object here. An assignment that released its old mask before
    // copying would read memory it had just given up.
    assigned = self;
    ASSERT_NE(assigned.getBitMask(status), nullptr);
    EXPECT_EQ(assigned.getBitMask(status)[2], 0x81);
}

TEST(WriteSpecification, MaskSetterEdgeCases)
{
    const u8 mask[2] = {1, 2};
    tStatus2 status;
    tWriteSpecification spec;
    spec.setBitMaskAndWidth(mask, 2, status);
    // Its own mask may be handed back in.
    spec.setBitMaskAndWidth(spec.getBitMask(status), 2, status);
    // The source was the object's own buffer, so the setter has to take the bytes before it lets
    // the old mask go. Finding 1 and 2 again shows that it did.
    ASSERT_NE(spec.getBitMask(status), nullptr);
    EXPECT_EQ(spec.getBitMask(status)[0], 1);
    EXPECT_EQ(spec.getBitMask(status)[1], 2);
    // Width 0 leaves no mask.
    spec.setBitMaskAndWidth(mask, 0, status);
    // The earlier 2-byte mask must be gone too, so width 0 works as the way to clear a mask.
    EXPECT_EQ(spec.getBitMask(status), nullptr);
    EXPECT_EQ(spec.getBitMaskWidth(status), 0u);
    // A null source gives a cleared mask of the width asked for.
    spec.setBitMaskAndWidth(nullptr, 2, status);
    ASSERT_NE(spec.getBitMask(status), nullptr);
    // Byte 1 of the earlier mask was 2, so a 0 here shows new cleared content and not something
    // left over.
    EXPECT_EQ(spec.getBitMask(status)[1], 0);
    EXPECT_TRUE(status.isSuccess());
    // With an error in the status nothing changes.
    tStatus2 failed(-7);
    // Width 1 differs from the current 2, so a setter that went ahead in spite of the error would
    // show in the width.
    spec.setBitMaskAndWidth(mask, 1, failed);
    // Read through status, which is still successful; failed is kept for the refused call.
    EXPECT_EQ(spec.getBitMaskWidth(status), 2u);
    EXPECT_EQ(failed.getCode(), -7);
}

TEST(WriteSpecification, MaskWithoutMemoryIsNullWithWidthKept)
{
    const u8 mask[2] = {1, 2};
    tStatus2 status;
    tWriteSpecification spec;
    {
        // The inner block limits the injected failure to this one setter call, whose mask
        // allocation is the one meant to fail.
        tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
        spec.setBitMaskAndWidth(mask, 2, status);
    }
    EXPECT_EQ(status.getCode(), kStatusOutOfMemory);
    EXPECT_EQ(spec.getBitMask(status), nullptr);
    // The width stays at 2 although there is no mask. Code that reads a mask must therefore test
    // the pointer; a nonzero width does not prove that bytes exist.
    EXPECT_EQ(spec.getBitMaskWidth(status), 2u);

    // A copy made without memory reports nothing and has no mask.
    tStatus2 ok;
    // Uses ok because status still holds the out-of-memory error, and the setter would refuse to
    // work with it.
    spec.setBitMaskAndWidth(mask, 2, ok);
    ASSERT_TRUE(ok.isSuccess());
    // Set up after spec has its mask, so the failure falls on the copy's allocation. The copy
    // constructor takes no status, which leaves the null mask as the sign that it failed.
    tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
    const tWriteSpecification copy(spec);
    EXPECT_EQ(copy.getBitMask(ok), nullptr);
    EXPECT_EQ(copy.getBitMaskWidth(ok), 2u);
}

// This constructor differs from the setters: it stores its arguments even when the status already
// holds an error, and leaves that error as it was.
TEST(DigitalDataSpecification, ValueConstructorStoresEvenWithErrorStatus)
{
    const u8 mask[2] = {0xAA, 0x55};
    tStatus2 failed(-3);
    const tDigitalDataSpecification spec(7, 3, mask, 2, failed);
    EXPECT_EQ(failed.getCode(), -3);
    tStatus2 status;
    EXPECT_EQ(spec.getPrimitiveID(status), 7u);
    EXPECT_EQ(spec.getOffset(status), 3u);
    ASSERT_EQ(spec.getBitMaskWidth(status), 2u);
    ASSERT_NE(spec.getBitMask(status), nullptr);
    EXPECT_EQ(spec.getBitMask(status)[0], 0xAA);

    // An object without values has the primitive ID 0xFFFFFFFF and not 0, while its offset does
    // start at 0.
    const tDigitalDataSpecification fresh(status);
    EXPECT_EQ(fresh.getPrimitiveID(status), 0xFFFFFFFFu);
    EXPECT_EQ(fresh.getOffset(status), 0u);
    EXPECT_EQ(fresh.getBitMask(status), nullptr);

    tDigitalDataSpecification copy(spec);
    EXPECT_EQ(copy.getOffset(status), 3u);
    EXPECT_NE(copy.getBitMask(status), spec.getBitMask(status));
    EXPECT_EQ(copy.getBitMask(status)[1], 0x55);
    // The setters do refuse an error status, so the copy keeps 3 and 7 from the constructor and
    // does not take the 9s.
    copy.setOffset(9, failed);
    copy.setPrimitiveID(9, failed);
    EXPECT_EQ(copy.getOffset(status), 3u);
    EXPECT_EQ(copy.getPrimitiveID(status), 7u);
}

TEST(DigitalDataSpecification, ValueConstructorWithoutMemoryReportsIt)
{
    const u8 mask[2] = {0xAA, 0x55};
    tStatus2 status;
    // Set up before the constructor runs. The status is still successful at that point, so the
    // constructor can report its failed mask allocation in it, which a copy cannot do.
    tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
    const tDigitalDataSpecification spec(7, 3, mask, 2, status);
    EXPECT_EQ(status.getCode(), kStatusOutOfMemory);
    EXPECT_EQ(spec.getBitMask(status), nullptr);
    // As with the setter, the width asked for is kept beside the null mask.
    EXPECT_EQ(spec.getBitMaskWidth(status), 2u);
}

// These constructors follow the setters' rule and not that of tDigitalDataSpecification: with an
// error in the status they drop their arguments and keep the defaults.
TEST(Terminals, ValueConstructorsKeepDefaultsOnErrorStatus)
{
    // Supplies an address to compare; its value is not read.
    int object = 0;
    tStatus2 failed(-1);
    const tTerminalSpecifier refusedSpecifier(tTerminalType{5}, 6, 7, failed);
    const tTerminal refusedTerminal(tTerminalType{5}, &object, 7, failed);
    tStatus2 status;
    EXPECT_EQ(refusedSpecifier.getTerminalType(status), tTerminalType{0});
    EXPECT_EQ(refusedSpecifier.getPrimitiveID(status), 0xFFFFFFFFu);
    EXPECT_EQ(refusedSpecifier.getRawDataWidth(status), 0u);
    EXPECT_EQ(refusedTerminal.getTerminalType(status), tTerminalType{0});
    EXPECT_EQ(refusedTerminal.getObjectPtr(status), nullptr);
    EXPECT_EQ(refusedTerminal.getRawDataWidth(status), 0u);

    const tTerminalSpecifier specifier(tTerminalType{5}, 6, 7, status);
    const tTerminal terminal(tTerminalType{5}, &object, 7, status);
    // The checks below read the copies, so a wrong constructor and a wrong copy would both show.
    const tTerminalSpecifier specifierCopy(specifier);
    const tTerminal terminalCopy(terminal);
    EXPECT_EQ(specifierCopy.getTerminalType(status), tTerminalType{5});
    EXPECT_EQ(specifierCopy.getPrimitiveID(status), 6u);
    EXPECT_EQ(specifierCopy.getRawDataWidth(status), 7u);
    EXPECT_EQ(terminalCopy.getTerminalType(status), tTerminalType{5});
    EXPECT_EQ(terminalCopy.getObjectPtr(status), &object);
    EXPECT_EQ(terminalCopy.getRawDataWidth(status), 7u);
}

TEST(RecordReadRequest, NewRequestReadsFromCurrentPositionIntoTheDefaultSink)
{
    tStatus2 status;
    const tRecordReadRequest request(status);
    EXPECT_EQ(request.getRecordNumber(status), 0u);
    EXPECT_EQ(request.getReadLocation(status), tReadLocation::kReadFromCurrentReadPosition);
    EXPECT_EQ(request.getReadLocationOffset(status), 0);
    EXPECT_EQ(request.getAttributes(status), nullptr);
    EXPECT_EQ(request.getAvailable(status), 0u);
    EXPECT_EQ(request.getNumberOfSamples(status), 0u);
    // Asserted first because the address check needs a real default sink to compare with. A
    // request without one falls back to the inert sink.
    ASSERT_NE(tLibraryFrame::getDefaultRecordDestination(), nullptr);
    auto& destination = request.getDestination(status);
    EXPECT_EQ(&destination, tLibraryFrame::getDefaultRecordDestination());
    // More than 65535 bytes in one call, so a sink that cut the count to 16 bits would not return
    // 100000. The space reported afterwards is still the maximum, so the sink does not fill up.
    std::vector<u8> bytes(100000, 0x5A);
    EXPECT_EQ(destination.write(bytes.data(), static_cast<u32>(bytes.size()), status), 100000u);
    EXPECT_EQ(destination.space(status), 0xFFFFFFFFu);
    EXPECT_TRUE(status.isSuccess());
}

TEST(RecordReadRequest, ErrorStatusOrMissingDestinationGivesTheInertSink)
{
    tStatus2 status;
    tCountingSink sink;
    tRecordReadRequest request;
    request.setDestination(&sink, status);
    tStatus2 failed(-2);
    // The request has a sink set, yet an error status must lead to the inert one. It is the same
    // object for a temporary request too, so it does not belong to any single request.
    auto& inert = request.getDestination(failed);
    EXPECT_NE(&inert, &sink);
    EXPECT_NE(&inert, tLibraryFrame::getDefaultRecordDestination());
    // One process-wide object.
    EXPECT_EQ(&tRecordReadRequest().getDestination(failed), &inert);
    const u8 byte = 1;
    // The inert sink still obeys the status: it takes nothing with an error and accepts everything
    // offered with a good one.
    EXPECT_EQ(inert.write(&byte, 1, failed), 0u);
    EXPECT_FALSE(inert.writeOne(byte, failed));
    EXPECT_EQ(inert.write(&byte, 1, status), 1u);
    EXPECT_TRUE(inert.writeOne(byte, status));
    EXPECT_EQ(inert.space(status), 0xFFFFFFFFu);
    // What the inert sink accepted was not passed on to the sink set in the request.
    EXPECT_EQ(sink.bytes, 0u);

    // A null destination can be stored, but getDestination returns a reference, so it gives the
    // inert sink in its place.
    request.setDestination(nullptr, status);
    EXPECT_EQ(&request.getDestination(status), &inert);
}

TEST(RecordReadRequest, SettersAndCopies)
{
    tStreamAttributes attributes;
    tCountingSink sink;
    tStatus2 status;
    tRecordReadRequest request;
    request.setRecordNumber(3, status);
    request.setReadLocation(tReadLocation::kReadFromReferenceTrigger, status);
    // Negative, so an offset handled as unsigned on the way through would fail the comparison.
    request.setReadLocationOffset(-12, status);
    request.setAttributes(&attributes, status);
    request.setAvailable(44, status);
    request.setNumberOfSamples(55, status);
    request.setDestination(&sink, status);

    tRecordReadRequest assigned;
    // The addresses of attributes and sink are copied, not the objects, so both requests refer to
    // the same two and those must outlive them.
    assigned = request;
    for (const tRecordReadRequest* each : {&request, &assigned}) {
        EXPECT_EQ(each->getRecordNumber(status), 3u);
        EXPECT_EQ(each->getReadLocation(status), tReadLocation::kReadFromReferenceTrigger);
        EXPECT_EQ(each->getReadLocationOffset(status), -12);
        EXPECT_EQ(each->getAttributes(status), &attributes);
        EXPECT_EQ(each->getAvailable(status), 44u);
        EXPECT_EQ(each->getNumberOfSamples(status), 55u);
        EXPECT_EQ(&each->getDestination(status), &sink);
    }

    tStatus2 failed(-1);
    assigned.setRecordNumber(9, failed);
    // If this null were stored, the getter below would give the inert sink and not sink.
    assigned.setDestination(nullptr, failed);
    EXPECT_EQ(assigned.getRecordNumber(status), 3u);
    EXPECT_EQ(&assigned.getDestination(status), &sink);
}

TEST(RecordReadRequest, MadeWhileUnloadedHasNoDefaultSink)
{
    // The environment keeps the library loaded; unload it for this one case and load it again.
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    // Built between unload and reload because the default sink is picked up on construction.
    // Reloading does not add one to a request that was made without it.
    const tRecordReadRequest request;
    // Reloads before anything is asserted. A failed ASSERT leaves the test at once, and in between
    // it would leave the library unloaded for later tests.
    const bool reloaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    ASSERT_TRUE(reloaded);
    tStatus2 status;
    tStatus2 failed(-1);
    // An error status is known to give the inert sink, so that call serves as the reference for
    // the one with a good status.
    auto& destination = request.getDestination(status);
    EXPECT_EQ(&destination, &request.getDestination(failed)) << "the inert sink";
    const u8 byte = 0;
    EXPECT_EQ(destination.write(&byte, 1, status), 1u);
}

TEST(WriteRequest, DefaultsAndSetters)
{
    tStreamAttributes attributes;
    tStatus2 status;
    tWriteRequest request(status);
    EXPECT_EQ(request.getWriterID(status), 0u);
    EXPECT_EQ(request.getWriteLocation(status), tWriteLocation::kWriteFromCurrentWritePosition);
    EXPECT_EQ(request.getWriteLocationOffset(status), 0);
    EXPECT_EQ(request.getAttributes(status), nullptr);
    EXPECT_EQ(request.getNumberOfSamplesWritten(status), 0u);

    request.setWriterID(2, status);
    request.setWriteLocation(tWriteLocation::kWriteFromFirstSample, status);
    request.setWriteLocationOffset(-4, status);
    request.setAttributes(&attributes, status);
    request.setNumberOfSamplesWritten(8, status);
    tStatus2 failed(-1);
    // Refused because of the error, so the copy made next must still hold 2.
    request.setWriterID(99, failed);
    const tWriteRequest copy(request);
    EXPECT_EQ(copy.getWriterID(status), 2u);
    EXPECT_EQ(copy.getWriteLocation(status), tWriteLocation::kWriteFromFirstSample);
    EXPECT_EQ(copy.getWriteLocationOffset(status), -4);
    EXPECT_EQ(copy.getAttributes(status), &attributes);
    EXPECT_EQ(copy.getNumberOfSamplesWritten(status), 8u);
}

TEST(StreamAttributes, ValuesAndIdentity)
{
    tStatus2 status;
    tStreamAttributes attributes(status);
    EXPECT_EQ(attributes.getT0(status), tSSTimeAbsolute());
    EXPECT_EQ(attributes.getDT(status), tSSTimeValue());

    // Both values differ from default-built ones, so the refused setters further down, which pass
    // defaults, would be noticed if they took effect.
    const tSSTimeAbsolute t0(1700000000, 1u << 31);
    const tSSTimeValue dt(0, 1u << 20);
    // Sets and reads through the interface, so the calls and the casts below start from the base
    // view of the object.
    iStreamAttributes& view = attributes;
    view.setT0(t0, status);
    view.setDT(dt, status);
    tStatus2 failed(-1);
    view.setT0(tSSTimeAbsolute(), failed);
    view.setDT(tSSTimeValue(), failed);
    EXPECT_EQ(view.getT0(status), t0);
    EXPECT_EQ(view.getDT(status), dt);

    EXPECT_EQ(view.___CPPKRLDynamicCast(&tStreamAttributes::___classID), &attributes);
    EXPECT_EQ(view.___CPPKRLDynamicCast(&iStreamAttributes::___classID), &view);
    // An identity the object does not have gives null, not the address the cast started from.
    EXPECT_EQ(view.___CPPKRLDynamicCast(&nBECK100::tObject::___classID), nullptr);
    const iStreamAttributes& constant = attributes;
    // The cast must also work from a const view and find the same object.
    EXPECT_EQ(constant.___CPPKRLDynamicCast(&tStreamAttributes::___classID), &attributes);
}

} // namespace
