// The transfer controller and strategy interfaces: their identities, the views of one controller
// object, and the sample number reached through the stream controller interfaces.
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/iBufferOutputStreamTransferController.h"
#include "tarn/streams/iInputStreamControllerSampleNumber.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "tarn/streams/iOutputStreamControllerSampleNumber.h"
#include "tarn/streams/iOutputTransferStrategy.h"

#include <gtest/gtest.h>

namespace {

using namespace nTARN100;

// Shaped like the library's buffered input controller: the sample-number base first, then the
// views, all interfaces reached through virtual bases.
class tFakeInputController : public iInputStreamControllerSampleNumber,
                             public virtual iBufferInputStreamTransferController,
                             public virtual iInputTransferStrategy
{
    // Names the class and then its direct bases, matching the class head. A base left out here
    // could not be expected to turn up in the casts tested below.
    NBECK_IDENTITY(tFakeInputController, iInputStreamControllerSampleNumber,
                   iBufferInputStreamTransferController, iInputTransferStrategy)

public:
    u64 sampleNumber = 0;
    // Lets a test tell a call that never reached the controller from one that returned 0.
    u32 sampleNumberCalls = 0;

    u64 getCurrentSampleNumber(tStatus2& /*status*/) override
    {
        ++sampleNumberCalls;
        return sampleNumber;
    }
    // This and the overrides that follow return fixed values, just enough to make the class
    // complete. The tests here rely on the sample number and the casts.
    f64 getTimeout(tStatus2& /*status*/) override { return 1.5; }
    void setTimeout(f64 /*seconds*/, tStatus2& /*status*/) override {}
    u32 getAvailableSamples(tStatus2& /*status*/) override { return 0; }
    void setReadLocation(tReadLocation::tReference /*reference*/, tStatus2& /*status*/) override {}
    tReadLocation::tReference getReadLocation(tStatus2& /*status*/) override
    {
        return tReadLocation::kReadFromCurrentReadPosition;
    }
    void setReadLocationOffset(i32 /*offset*/, tStatus2& /*status*/) override {}
    i32 getReadLocationOffset(tStatus2& /*status*/) override { return 0; }
    u64 getAcquiredSampleCount(tStatus2& /*status*/) override { return 0; }
    u32 readScaledSamples(u32 /*count*/, iScalingStrategy* /*strategy*/,
                          iStreamAttributes* /*attributes*/, tStatus2& /*status*/) override
    {
        return 0;
    }
    u32 readRawSamples(u32 /*count*/, u8* /*destination*/, iStreamAttributes* /*attributes*/,
                       tStatus2& /*status*/) override
    {
        return 0;
    }
};

class tFakeOutputController : public iOutputStreamControllerSampleNumber,
                              public virtual iBufferOutputStreamTransferController,
                              public virtual iOutputTransferStrategy
{
    // The output counterpart of tFakeInputController, with the same arrangement of bases. It has
    // no call counter, so its test checks results and status alone.
    NBECK_IDENTITY(tFakeOutputController, iOutputStreamControllerSampleNumber,
                   iBufferOutputStreamTransferController, iOutputTransferStrategy)

public:
    u64 sampleNumber = 0;

    u64 getCurrentSampleNumber(tStatus2& /*status*/) override { return sampleNumber; }
    f64 getTimeout(tStatus2& /*status*/) override { return 0.0; }
    void setTimeout(f64 /*seconds*/, tStatus2& /*status*/) override {}
    u32 getAvailableSamples(tStatus2& /*status*/) override { return 0; }
    void setWriteLocation(tWriteLocation::tReference /*reference*/, tStatus2& /*status*/) override
    {}
    tWriteLocation::tReference getWriteLocation(tStatus2& /*status*/) override
    {
        return tWriteLocation::kWriteFromCurrentWritePosition;
    }
    void setWriteLocationOffset(i32 /*offset*/, tStatus2& /*status*/) override {}
    i32 getWriteLocationOffset(tStatus2& /*status*/) override { return 0; }
    u64 getGeneratedSampleCount(tStatus2& /*status*/) override { return 0; }
    u32 writeScaledSamples(u32 /*count*/, iScalingStrategy* /*strategy*/,
                           tStatus2& /*status*/) override
    {
        return 0;
    }
    u32 writeRawSamples(u32 /*count*/, const u8* /*source*/, tStatus2& /*status*/) override
    {
        return 0;
    }
};

// Implements the interface but is not one of the library's controllers.
class tForeignInputController : public virtual iInputStreamTransferController
{
    // The sample-number interface is missing from the bases, and the class has no
    // getCurrentSampleNumber of its own. A call to it therefore ends in the interface's
    // implementation, which has to deal with an unsuitable object.
    NBECK_IDENTITY(tForeignInputController, iInputStreamTransferController)

public:
    f64 getTimeout(tStatus2& /*status*/) override { return 0.0; }
    void setTimeout(f64 /*seconds*/, tStatus2& /*status*/) override {}
    u32 getAvailableSamples(tStatus2& /*status*/) override { return 0; }
};

class tForeignOutputController : public virtual iOutputStreamTransferController
{
    // Plays the same part for output: a valid stream controller without the sample-number base.
    NBECK_IDENTITY(tForeignOutputController, iOutputStreamTransferController)

public:
    f64 getTimeout(tStatus2& /*status*/) override { return 0.0; }
    void setTimeout(f64 /*seconds*/, tStatus2& /*status*/) override {}
    u32 getAvailableSamples(tStatus2& /*status*/) override { return 0; }
};

// Goes with NBECK_IDENTITY inside the classes. A new fake in this file needs both, the declaration
// in the class and the definition here.
NBECK_DEFINE_IDENTITY(tFakeInputController);
NBECK_DEFINE_IDENTITY(tFakeOutputController);
NBECK_DEFINE_IDENTITY(tForeignInputController);
NBECK_DEFINE_IDENTITY(tForeignOutputController);

TEST(TransferInterfaces, EveryViewOfOneControllerFindsTheOthers)
{
    tFakeInputController controller;
    // These four pointers name parts of one object. Converting to iTransferController compiles
    // because the virtual bases leave a single such part, although several paths lead to it.
    iTransferController* control = &controller;
    iInputTransferStrategy* transfer = &controller;
    iBufferInputStreamTransferController* buffered = &controller;
    iInputStreamTransferController* stream = &controller;
    // The views are distinct sub-objects, and each cast gives the same address whichever view
    // it is made through.
    EXPECT_NE(static_cast<void*>(control), static_cast<void*>(transfer));
    // Both pointers have the same static type, one taken directly and one by way of buffered. The
    // expected result is the address of the part asked for, which need not be the address the cast
    // starts from.
    for (iTransferController* from : {control, static_cast<iTransferController*>(buffered)}) {
        EXPECT_EQ(from->___CPPKRLDynamicCast(&iInputTransferStrategy::___classID), transfer);
        EXPECT_EQ(from->___CPPKRLDynamicCast(&iBufferInputStreamTransferController::___classID),
                  buffered);
        EXPECT_EQ(from->___CPPKRLDynamicCast(&iInputStreamTransferController::___classID), stream);
        EXPECT_EQ(from->___CPPKRLDynamicCast(&iTransferController::___classID), control);
        // The class's own identity leads back to the complete object.
        EXPECT_EQ(from->___CPPKRLDynamicCast(&tFakeInputController::___classID), &controller);
    }
    // The cast also works in the other direction, from the strategy view across to the controller
    // view.
    EXPECT_EQ(transfer->___CPPKRLDynamicCast(&iTransferController::___classID), control);
    const iInputTransferStrategy* constant = transfer;
    EXPECT_EQ(constant->___CPPKRLDynamicCast(&iBufferInputStreamTransferController::___classID),
              buffered);
    // Identities the object does not have.
    EXPECT_EQ(control->___CPPKRLDynamicCast(&iOutputTransferStrategy::___classID), nullptr);
    // The output side stays unreachable from an input controller, even when the cast starts from
    // the general iTransferController view.
    EXPECT_EQ(control->___CPPKRLDynamicCast(&iOutputStreamTransferController::___classID), nullptr);
}

// An object answers for the interface it implements and for that interface's bases. It must not
// answer for related interfaces it lacks, such as the buffered or sample-number ones.
TEST(TransferInterfaces, InterfaceIdentitiesWalkTheirOwnBasesOnly)
{
    tForeignInputController foreign;
    iTransferController& control = foreign;
    // The one cast here that succeeds, which shows that the nulls below come from missing
    // identities and not from a cast that fails throughout.
    EXPECT_EQ(control.___CPPKRLDynamicCast(&iInputStreamTransferController::___classID),
              static_cast<iInputStreamTransferController*>(&foreign));
    EXPECT_EQ(control.___CPPKRLDynamicCast(&iBufferInputStreamTransferController::___classID),
              nullptr);
    EXPECT_EQ(control.___CPPKRLDynamicCast(&iInputStreamControllerSampleNumber::___classID),
              nullptr);
    EXPECT_EQ(control.___CPPKRLDynamicCast(&iInputTransferStrategy::___classID), nullptr);
}

// Calls getCurrentSampleNumber through the general stream interface. The number comes from the
// object's sample-number base if it has one; otherwise the result is 0 with kStatusWrongClass.
TEST(TransferInterfaces, CurrentSampleNumberThroughTheInputInterface)
{
    tFakeInputController controller;
    // This is 4294967298, which needs more than 32 bits. Cut to 32 bits it would come back as 2.
    controller.sampleNumber = 0x1'0000'0002ull;
    iInputStreamTransferController& view = controller;
    tStatus2 status;
    EXPECT_EQ(view.getCurrentSampleNumber(status), 0x1'0000'0002ull);
    EXPECT_TRUE(status.isSuccess());

    tStatus2 failed(-4);
    // With an error already in the status the result is 0 although the controller holds a nonzero
    // number, and the error code stays as it was.
    EXPECT_EQ(view.getCurrentSampleNumber(failed), 0u);
    EXPECT_EQ(failed.getCode(), -4);
    // The count is still 1 from the first, successful call, so the refused call did not reach the
    // controller at all.
    EXPECT_EQ(controller.sampleNumberCalls, 1u);

    tForeignInputController foreign;
    iInputStreamTransferController& foreignView = foreign;
    // A sample number can itself be 0, so the result alone does not show the failure. The caller
    // has to look at the status, which was successful until this call.
    EXPECT_EQ(foreignView.getCurrentSampleNumber(status), 0u);
    EXPECT_EQ(status.getCode(), kStatusWrongClass);
}

// Checks the same three cases for output: a suitable controller, an error in the status, and a
// controller of a foreign class. Both directions must keep the same rules.
TEST(TransferInterfaces, CurrentSampleNumberThroughTheOutputInterface)
{
    tFakeOutputController controller;
    controller.sampleNumber = 77;
    iOutputStreamTransferController& view = controller;
    tStatus2 status;
    EXPECT_EQ(view.getCurrentSampleNumber(status), 77u);
    EXPECT_TRUE(status.isSuccess());
    tStatus2 failed(-4);
    // The controller still holds 77, so the 0 comes from the error in the status.
    EXPECT_EQ(view.getCurrentSampleNumber(failed), 0u);
    EXPECT_EQ(failed.getCode(), -4);

    tForeignOutputController foreign;
    iOutputStreamTransferController& foreignView = foreign;
    // status held no error before this call, so kStatusWrongClass can only come from the foreign
    // object.
    EXPECT_EQ(foreignView.getCurrentSampleNumber(status), 0u);
    EXPECT_EQ(status.getCode(), kStatusWrongClass);
}

} // namespace
