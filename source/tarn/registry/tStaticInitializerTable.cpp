// The static initialiser table. Class registrations come first, in registration order; the
// load counter entry is always last.
#include "registry/tStaticInitializerTable.h"

#include "registry/tClassRegistration.h"
#include "registry/tLibraryFrame.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/iScaler.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"
#include "tarn/scaling/tAnalogScaler.h"
#include "tarn/scaling/tDigitalRawBufferScaler.h"
#include "tarn/scaling/tInputAddingScaler.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tInputSubtractingScaler.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputDigitalScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"
#include "tarn/scaling/tReferenceCountingScaler.h"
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

// Buffered stream settings, user mode and kernel mode.
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"

// The stream proxies of kernel-mode streams and their supervisors.
#include "kernel/tInputStreamProxy.h"
#include "kernel/tInputStreamProxyPrimitiveSupervisor.h"
#include "kernel/tOutputStreamProxy.h"
#include "kernel/tOutputStreamProxyPrimitiveSupervisor.h"

// The user-mode stream supervisors.
#include "input/tBufferInputStreamUserModeSupervisor.h"
#include "output/tBufferOutputStreamUserModeSupervisor.h"

// Shared memory, shared buffer positions and the typed buffer primitives.
#include "shared/tBufferReaderPrimitiveSupervisor.h"
#include "shared/tBufferWriterPrimitiveSupervisor.h"
#include "shared/tCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "shared/tSharedBufferPositionPrimitiveSupervisor.h"
#include "shared/tSharedMemBlockReferencePrimitiveSupervisor.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"

// The scaling primitive's settings and supervisors.
#include "scaling/tScalingPrimitiveSupervisor.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"

// The transfer strategy settings and supervisors.
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tBufferInputStreamTransferStrategyPrimitiveSupervisor.h"
#include "transfer/tBufferOutputStreamTransferStrategyPrimitiveSupervisor.h"
#include "transfer/tInputStreamTransferStrategyPrimitiveSupervisor.h"
#include "transfer/tOutputStreamTransferStrategyPrimitiveSupervisor.h"

namespace nTARN100 {

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments name classes, templates or types,
// which cannot be parenthesised.
// The registrations of one interface template for each of its eight element types.
#define TARN_TYPED_ABSTRACT_REGISTRATION_(T, type)                                                 \
    &tAbstractRegistration<T<type>, "nTARN100::" #T "<" #type ">">::initialize
// Expands to eight table entries separated by commas but without one at the end, so the line that
// uses it must add its own. The name is joined from adjacent literals:
// iReadablePrimitiveSupervisor with u8 becomes "nTARN100::iReadablePrimitiveSupervisor<u8>". The
// type is spelled in the name exactly as it is written here, by its short alias, so changing a
// spelling in this list changes the name under which the broker knows the class. The four
// interface templates that use it contribute 32 entries.
#define TARN_TYPED_ABSTRACT_REGISTRATIONS(T)                                                       \
    TARN_TYPED_ABSTRACT_REGISTRATION_(T, u8), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i8),            \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, u16), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i16),      \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, u32), TARN_TYPED_ABSTRACT_REGISTRATION_(T, i32),      \
        TARN_TYPED_ABSTRACT_REGISTRATION_(T, f32), TARN_TYPED_ABSTRACT_REGISTRATION_(T, f64)

// The registrations of one supervisor template for each of its eight element types.
#define TARN_TYPED_CONCRETE_REGISTRATION_(T, type)                                                 \
    &tConcreteRegistration<T<type>, "nTARN100::" #T "<" #type ">">::initialize
// Differs from the abstract list only in the registration kind, which selects
// registerConcreteClass and so lets the broker create instances. Taking the address of initialize
// instantiates the registration for all eight types, so a supervisor template that cannot be
// compiled for one of them breaks the build here rather than failing at load. The reader and
// writer supervisors use it, which gives 16 entries. Their settings classes are not templates and
// are registered singly, so a new typed supervisor needs a separate entry for its settings.
#define TARN_TYPED_CONCRETE_REGISTRATIONS(T)                                                       \
    TARN_TYPED_CONCRETE_REGISTRATION_(T, u8), TARN_TYPED_CONCRETE_REGISTRATION_(T, i8),            \
        TARN_TYPED_CONCRETE_REGISTRATION_(T, u16), TARN_TYPED_CONCRETE_REGISTRATION_(T, i16),      \
        TARN_TYPED_CONCRETE_REGISTRATION_(T, u32), TARN_TYPED_CONCRETE_REGISTRATION_(T, i32),      \
        TARN_TYPED_CONCRETE_REGISTRATION_(T, f32), TARN_TYPED_CONCRETE_REGISTRATION_(T, f64)

// The registrations of one scaler template for each of its six raw types.
#define TARN_RAW_CONCRETE_REGISTRATION_(T, type)                                                   \
    &tConcreteRegistration<T<type>, "nTARN100::" #T "<" #type ">">::initialize
// Covers the integer types of 8, 16 and 32 bits, signed and unsigned, and leaves out f32 and f64,
// unlike the two lists above. Using the eight-type list for a scaler would therefore also
// instantiate it for floating-point raw data and publish two more names. Seven scaler templates
// use this list, which gives 42 entries. As with the other lists, each type yields its own
// tClassRegistration instantiation with its own destroyed flag, so terminating the u8 class leaves
// the flag of the i8 class untouched.
#define TARN_RAW_CONCRETE_REGISTRATIONS(T)                                                         \
    TARN_RAW_CONCRETE_REGISTRATION_(T, u8), TARN_RAW_CONCRETE_REGISTRATION_(T, i8),                \
        TARN_RAW_CONCRETE_REGISTRATION_(T, u16), TARN_RAW_CONCRETE_REGISTRATION_(T, i16),          \
        TARN_RAW_CONCRETE_REGISTRATION_(T, u32), TARN_RAW_CONCRETE_REGISTRATION_(T, i32)
// NOLINTEND(bugprone-macro-parentheses)

namespace {

// runStaticInitializers calls these from first to last and stops at the first negative result; the
// terminators then run from last to first. The array is constexpr, so the addresses are in place
// before any entry runs. Class and name are separate template arguments that the compiler does not
// compare, so a new entry must spell its name with care. Listing the same pair twice compiles:
// both entries are the same function and share one destroyed flag, so the second terminator does
// nothing. The scaling supervisors at the end carry a namespace-qualified argument in their names,
// which the macros would not produce.
constexpr tStaticInitializerTable::tInitializer kInitializers[] = {
    // Stream and supervisor interfaces: names only, their factories refuse.
    &tAbstractRegistration<iDMABufferSupervisor, "nTARN100::iDMABufferSupervisor">::initialize,
    &tAbstractRegistration<iBufferInputStream, "nTARN100::iBufferInputStream">::initialize,
    &tAbstractRegistration<iBufferInputStreamPrimitiveSupervisor,
                           "nTARN100::iBufferInputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferOutputStream, "nTARN100::iBufferOutputStream">::initialize,
    &tAbstractRegistration<iBufferOutputStreamPrimitiveSupervisor,
                           "nTARN100::iBufferOutputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferPositionPrimitiveSupervisor,
                           "nTARN100::iBufferPositionPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iBufferUpdaterDispatcherPrimitiveSupervisor,
                           "nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iCompositeMemBlockReferencePrimitiveSupervisor,
                           "nTARN100::iCompositeMemBlockReferencePrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iInputStream, "nTARN100::iInputStream">::initialize,
    &tAbstractRegistration<iInputStreamPrimitiveSupervisor,
                           "nTARN100::iInputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iOutputStream, "nTARN100::iOutputStream">::initialize,
    &tAbstractRegistration<iOutputStreamPrimitiveSupervisor,
                           "nTARN100::iOutputStreamPrimitiveSupervisor">::initialize,
    &tAbstractRegistration<iMultiRecordInputStream,
                           "nTARN100::iMultiRecordInputStream">::initialize,
    // Typed supervisor interfaces, one per element type.
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iBufferReadablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iBufferWriteablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iReadablePrimitiveSupervisor),
    TARN_TYPED_ABSTRACT_REGISTRATIONS(iWriteablePrimitiveSupervisor),
    // Scalers: the abstract bases by name, the computing scalers, and the leaf templates for
    // each raw type.
    &tAbstractRegistration<iScaler, "nTARN100::iScaler">::initialize,
    &tAbstractRegistration<tReferenceCountingScaler,
                           "nTARN100::tReferenceCountingScaler">::initialize,
    &tAbstractRegistration<tAnalogScaler, "nTARN100::tAnalogScaler">::initialize,
    &tConcreteRegistration<tInputLinearScaler, "nTARN100::tInputLinearScaler">::initialize,
    &tConcreteRegistration<tOutputLinearScaler, "nTARN100::tOutputLinearScaler">::initialize,
    &tConcreteRegistration<tInputPolynomialScaler, "nTARN100::tInputPolynomialScaler">::initialize,
    &tConcreteRegistration<tOutputPolynomialScaler,
                           "nTARN100::tOutputPolynomialScaler">::initialize,
    &tConcreteRegistration<tInputTableScaler, "nTARN100::tInputTableScaler">::initialize,
    &tConcreteRegistration<tOutputTableScaler, "nTARN100::tOutputTableScaler">::initialize,
    &tConcreteRegistration<tInputAddingScaler, "nTARN100::tInputAddingScaler">::initialize,
    &tConcreteRegistration<tInputSubtractingScaler,
                           "nTARN100::tInputSubtractingScaler">::initialize,
    &tConcreteRegistration<tOutputLimitVerifyingScaler,
                           "nTARN100::tOutputLimitVerifyingScaler">::initialize,
    &tConcreteRegistration<tDigitalRawBufferScaler,
                           "nTARN100::tDigitalRawBufferScaler">::initialize,
    &tConcreteRegistration<tInputDigitalScaler, "nTARN100::tInputDigitalScaler">::initialize,
    &tConcreteRegistration<tOutputDigitalScaler, "nTARN100::tOutputDigitalScaler">::initialize,
    TARN_RAW_CONCRETE_REGISTRATIONS(tAnalogRawBufferScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tInputFormatChangingScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tOutputFormatChangingScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tInputFormatChangingLinearScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tOutputFormatChangingLinearScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tInputFormatChangingPolynomialScaler),
    TARN_RAW_CONCRETE_REGISTRATIONS(tOutputFormatChangingPolynomialScaler),
    // Buffered stream settings, user mode and kernel mode.
    &tConcreteRegistration<tBufferInputStreamUserModeSettings,
                           "nTARN100::tBufferInputStreamUserModeSettings">::initialize,
    &tConcreteRegistration<tBufferOutputStreamUserModeSettings,
                           "nTARN100::tBufferOutputStreamUserModeSettings">::initialize,
    &tConcreteRegistration<tBufferInputStreamKernelModeSettings,
                           "nTARN100::tBufferInputStreamKernelModeSettings">::initialize,
    &tConcreteRegistration<tBufferOutputStreamKernelModeSettings,
                           "nTARN100::tBufferOutputStreamKernelModeSettings">::initialize,
    // The stream proxies of kernel-mode streams: settings, proxies and their supervisors.
    &tConcreteRegistration<tUserKernelProxyPrimitiveSettings,
                           "nTARN100::tUserKernelProxyPrimitiveSettings">::initialize,
    &tConcreteRegistration<tInputStreamProxy, "nTARN100::tInputStreamProxy">::initialize,
    &tConcreteRegistration<tOutputStreamProxy, "nTARN100::tOutputStreamProxy">::initialize,
    &tConcreteRegistration<tInputStreamProxyPrimitiveSupervisor,
                           "nTARN100::tInputStreamProxyPrimitiveSupervisor">::initialize,
    &tConcreteRegistration<tOutputStreamProxyPrimitiveSupervisor,
                           "nTARN100::tOutputStreamProxyPrimitiveSupervisor">::initialize,
    // The user-mode stream supervisors.
    &tConcreteRegistration<tBufferInputStreamUserModeSupervisor,
                           "nTARN100::tBufferInputStreamUserModeSupervisor">::initialize,
    &tConcreteRegistration<tBufferOutputStreamUserModeSupervisor,
                           "nTARN100::tBufferOutputStreamUserModeSupervisor">::initialize,
    // Shared memory, shared buffer positions and the typed buffer primitives.
    &tConcreteRegistration<tCompositeMemBlockReferencePrimitiveSettings,
                           "nTARN100::tCompositeMemBlockReferencePrimitiveSettings">::initialize,
    &tConcreteRegistration<tCompositeMemBlockReferencePrimitiveSupervisor,
                           "nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor">::initialize,
    &tConcreteRegistration<tSharedMemBlockReferencePrimitiveSettings,
                           "nTARN100::tSharedMemBlockReferencePrimitiveSettings">::initialize,
    &tConcreteRegistration<tSharedMemBlockReferencePrimitiveSupervisor,
                           "nTARN100::tSharedMemBlockReferencePrimitiveSupervisor">::initialize,
    &tConcreteRegistration<tSharedBufferPositionPrimitiveSettings,
                           "nTARN100::tSharedBufferPositionPrimitiveSettings">::initialize,
    &tConcreteRegistration<tSharedBufferPositionPrimitiveSupervisor,
                           "nTARN100::tSharedBufferPositionPrimitiveSupervisor">::initialize,
    &tConcreteRegistration<tBufferReaderPrimitiveSettings,
                           "nTARN100::tBufferReaderPrimitiveSettings">::initialize,
    &tConcreteRegistration<tBufferWriterPrimitiveSettings,
                           "nTARN100::tBufferWriterPrimitiveSettings">::initialize,
    TARN_TYPED_CONCRETE_REGISTRATIONS(tBufferReaderPrimitiveSupervisor),
    TARN_TYPED_CONCRETE_REGISTRATIONS(tBufferWriterPrimitiveSupervisor),
    // The transfer strategy settings and supervisors.
    &tConcreteRegistration<tTransferStrategyPrimitiveSettings,
                           "nTARN100::tTransferStrategyPrimitiveSettings">::initialize,
    &tConcreteRegistration<tInputStreamTransferStrategyPrimitiveSupervisor,
                           "nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor">::initialize,
    &tConcreteRegistration<
        tOutputStreamTransferStrategyPrimitiveSupervisor,
        "nTARN100::tOutputStreamTransferStrategyPrimitiveSupervisor">::initialize,
    &tConcreteRegistration<
        tBufferInputStreamTransferStrategyPrimitiveSupervisor,
        "nTARN100::tBufferInputStreamTransferStrategyPrimitiveSupervisor">::initialize,
    &tConcreteRegistration<
        tBufferOutputStreamTransferStrategyPrimitiveSupervisor,
        "nTARN100::tBufferOutputStreamTransferStrategyPrimitiveSupervisor">::initialize,
    // The scaling primitive's settings and its supervisors of both directions.
    &tConcreteRegistration<tScalingPrimitiveSettings,
                           "nTARN100::tScalingPrimitiveSettings">::initialize,
    &tConcreteRegistration<
        tScalingPrimitiveSupervisor<tInputScalingPrimitive>,
        "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>">::initialize,
    &tConcreteRegistration<
        tScalingPrimitiveSupervisor<tOutputScalingPrimitive>,
        "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tOutputScalingPrimitive>">::initialize,
    // Always last.
    &registerLoadCounter,
};

} // namespace

// Has the signature of a table entry but registers no class; it makes the load count. Standing
// last, it runs only when no entry before it has failed, so a counter of 1 means that the whole
// table has been worked through. Because terminators run newest first, its decrement is the first
// to run at the final unload and takes the counter from 1 to 0 before any class is removed. An
// entry placed after it would be terminated before the counter drops. The function is a friend of
// tLibraryFrame because both counter operations are private.
i32 registerLoadCounter() noexcept
{
    // The terminator is registered before the counter is raised, so a failure here leaves the
    // counter at 0 and there is no increment to undo. registerStaticTerminator reports failure as
    // 1, which the table loop would take for success because it tests only for negative values;
    // hence the translation into a status code. On that code runStaticInitializers removes the
    // classes registered by all the entries before this one.
    if (tLibraryFrame::registerStaticTerminator(&tLibraryFrame::decrementLoadCounter) != 0)
        return kStatusOutOfMemory;
    // Takes the counter from 0 to 1 on the first load. From then on runStaticInitializers skips
    // the table and raises the counter itself, so this line does not run again until the
    // terminators have brought the counter back to 0. For two loads and two unloads the values are
    // 1, 2, 1 and 0, with the terminator list run only in the last step.
    tLibraryFrame::incrementLoadCounter();
    // Ends the table successfully: the loop finds no further entry, and the load goes on to the
    // version checks.
    return kStatusSuccess;
}

// The array has internal linkage, so other source files reach it only through this function and
// end. The pointer refers to constant static storage: the caller neither frees nor changes it, and
// it stays valid for as long as the library is mapped. Each element is itself a function pointer,
// which is why the loop in runStaticInitializers dereferences the iterator once before it calls.
// Walking the table again without first running the terminators would register every class twice,
// a case that the load counter prevents.
const tStaticInitializerTable::tInitializer* tStaticInitializerTable::begin() noexcept
{
    return kInitializers;
}

// Points one past the last entry and must not be dereferenced. Together with begin it forms a
// half-open range, so a loop has to compare with != and stop before calling through this pointer.
// The last callable entry is the one just before it, registerLoadCounter. Both functions only
// compute addresses, so they can be called at any time and as often as needed without running an
// initialiser.
const tStaticInitializerTable::tInitializer* tStaticInitializerTable::end() noexcept
{
    // The length comes from the array itself, so adding or removing an entry needs no change here.
    // The macros count with all the entries they expand to: 13 stream interfaces, 32 typed
    // interfaces, 57 scalers, 43 settings, proxy and supervisor classes and the load counter give
    // 146 elements, and the result is kInitializers + 146. The division is valid only where the
    // array definition is visible; applied to the pointer that begin returns, it would give 1.
    return kInitializers + sizeof kInitializers / sizeof kInitializers[0];
}

} // namespace nTARN100
