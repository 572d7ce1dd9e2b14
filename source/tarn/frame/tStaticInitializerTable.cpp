// The static initialiser table. Class registrations come first, in registration order; the
// load counter entry is always last.
#include "frame/tStaticInitializerTable.h"

#include "frame/tClassRegistration.h"
#include "frame/tLibraryFrame.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"
#include "tarn/streams/iBufferReadablePrimitiveSupervisor.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "tarn/streams/iBufferWriteablePrimitiveSupervisor.h"
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "tarn/streams/iDMABufferSupervisor.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iMultiRecordInputStream.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"

namespace nTARN100 {

// The registrations of one interface template for each of its eight element types.
#define TARN_TYPED_ABSTRACT_REGISTRATION_(T, type)                                               \
    &tAbstractRegistration<T<type>, "nTARN100::" #T "<" #type ">">::initialize
// Lists the functions that the library's first load calls one after the other, and gives that list
// out as a begin and end pair. tLibraryFrame::runStaticInitializers walks the pair: the entries
// register interface names, and the final one, registerLoadCounter, counts the load. The macro
// here expands one typed interface into eight entries, whose element types reappear in the
// registered names, as in nTARN100::iReadablePrimitiveSupervisor<u8>.
#define TARN_TYPED_ABSTRACT_REGISTRATIONS(T)                                                     \
    TARN_TYPED_ABSTRACT_REGISTRATION_(T, u8), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i8),          \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, u16), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i16),    \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, u32), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i32),    \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, f32), TARN_TYPED_ABSTRACT_REGISTRATION_(T, f64)

namespace {

// A constant array of function addresses, so it can be walked without waiting for another static
// object to be constructed. It has 46 entries: 13 plain interfaces, four typed ones with eight
// element types each, which makes 32, and the load counter. A new registration goes above the last
// entry, since the counter's terminator has to be the newest in the list to run first at unload.
constexpr tStaticInitializerTable::tInitializer kInitializers[] = {
    // Stream and supervisor interfaces: names only, their factories refuse.
    &tAbstractRegistration<iDMABufferSupervisor, "nTARN100::iDMABufferSupervisor">::initialize,
    &tAbstractRegistration<iBufferInputStream, "nTARN100::iBufferInputStream">::initialize,
    &tAbstractRegistration<iBufferInputStreamPrimitiveSupervisor, "nTARN100::iBufferInputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferOutputStream, "nTARN100::iBufferOutputStream">::initialize,
    &tAbstractRegistration<iBufferOutputStreamPrimitiveSupervisor, "nTARN100::iBufferOutputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferPositionPrimitiveSupervisor, "nTARN100::iBufferPositionPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferUpdaterDispatcherPrimitiveSupervisor, "nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iCompositeMemBlockReferencePrimitiveSupervisor, "nTARN100::iCompositeMemBlockReferencePrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iInputStream, "nTARN100::iInputStream">::initialize,
    &tAbstractRegistration<iInputStreamPrimitiveSupervisor, "nTARN100::iInputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iOutputStream, "nTARN100::iOutputStream">::initialize,
    &tAbstractRegistration<iOutputStreamPrimitiveSupervisor, "nTARN100::iOutputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iMultiRecordInputStream, "nTARN100::iMultiRecordInputStream">::initialize,
    // Typed supervisor interfaces, one per element type.
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iBufferReadablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iBufferWriteablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iReadablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iWriteablePrimitiveSupervisor),
    // Always last.
    &registerLoadCounter,
};

} // namespace

void registerLoadCounter() noexcept
{
    // The counter goes from 0 to 1 here, which turns later loads into mere counting. The result of
    // the registration below is not looked at: if its node could not be made, runStaticTerminators
    // sets the counter back to 0 itself.
    tLibraryFrame::incrementLoadCounter();
    tLibraryFrame::registerStaticTerminator(&tLibraryFrame::decrementLoadCounter);
}

const tStaticInitializerTable::tInitializer* tStaticInitializerTable::begin() noexcept
{
    return kInitializers;
}

const tStaticInitializerTable::tInitializer* tStaticInitializerTable::end() noexcept
{
    // One past the last entry, worked out from the array's own size, so the range follows when an
    // entry is added or removed.
    return kInitializers + sizeof kInitializers / sizeof kInitializers[0];
}

} // namespace nTARN100
