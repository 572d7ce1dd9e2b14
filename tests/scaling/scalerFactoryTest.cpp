// The scaler factory: the class each operation creates, the order of its setters and the
// arguments they receive, the raw types of the leaves, and its refusals.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "support/tScopedFaultInjection.h"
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
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nTARN100;

// A null scaler yields a readable text, so a failed creation shows up as a name mismatch instead
// of a crash inside the comparison.
std::string className(iScaler* scaler)
{
    i32 code = 0;
    return scaler != nullptr ? scaler->getClass(code).getName() : std::string("(null)");
}

// The factory returns iScaler pointers; this gets from there to the getters of the concrete class,
// such as getM or getLastX.
template <class T>
T* as(iScaler* scaler)
{
    return nBECK100::identityCast<T>(scaler);
}

// One status runs through all the creations and getters and is checked once at the end. That is
// enough because an error would stay in it and make the later factory calls return null.
TEST(ScalerFactory, ComputingScalersGetTheirArgumentsAndChildren)
{
    tStatus2 status;
    iScaler* leaf = tScalerFactory::createInputFormatChangingScaler(kDataTypeU8, 0, 0, 0, status);
    auto* linear =
        as<tInputLinearScaler>(tScalerFactory::createInputLinearScaler(2.0, -1.0, leaf, status));
    ASSERT_NE(linear, nullptr);
    // The handle takes over the whole tree, leaf included, so the leaf gets no handle of its own.
    tScaler handle(linear, status);
    EXPECT_EQ(linear->getM(status), 2.0);
    EXPECT_EQ(linear->getB(status), -1.0);
    EXPECT_EQ(linear->getChildScalerPtr(status), leaf);
    // The handle's reference is the only one; the factory leaves no extra count behind that would
    // keep the scaler alive.
    EXPECT_EQ(linear->getReferenceCount(), 1u);

    // A null child is accepted at creation and leaves the status at 0. It matters only once the
    // scaler is used.
    auto* polynomial = as<tOutputPolynomialScaler>(
        tScalerFactory::createOutputPolynomialScaler({1, 2, 3}, nullptr, status));
    ASSERT_NE(polynomial, nullptr);
    tScaler polynomialHandle(polynomial, status);
    EXPECT_EQ(polynomial->getCoefficients(status), (std::vector<f64>{1, 2, 3}));

    auto* table = as<tOutputTableScaler>(
        tScalerFactory::createOutputTableScaler({0, 1}, {5, 6}, createRecorder(), status));
    ASSERT_NE(table, nullptr);
    tScaler tableHandle(table, status);
    EXPECT_EQ(table->getCoefficientsForXAxis(status), (std::vector<f64>{0, 1}));
    EXPECT_EQ(table->getCoefficientsForYAxis(status), (std::vector<f64>{5, 6}));
    // Derived from the x axis {0, 1}: its last value is 1, and it rises.
    EXPECT_EQ(table->getLastX(), 1.0);
    EXPECT_EQ(table->isAscending(), 1u);

    auto* limits = as<tOutputLimitVerifyingScaler>(
        tScalerFactory::createOutputLimitVerifyingScaler(-10, 10, -5, 5, createRecorder(), status));
    ASSERT_NE(limits, nullptr);
    tScaler limitsHandle(limits, status);
    // The same two variables receive both pairs of limits. The pairs differ, so a getter that
    // wrote nothing, or limits stored in each other's place, would fail the checks.
    f64 low = 0, high = 0;
    limits->getScaledLimits(low, high, status);
    EXPECT_EQ(low, -10.0);
    EXPECT_EQ(high, 10.0);
    limits->getCoercedScaledLimits(low, high, status);
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 5.0);
    EXPECT_NE(limits->getChildScalerPtr(status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(ScalerFactory, EachOperationCreatesItsClass)
{
    tStatus2 status;
    // The pointers are bare until the loop below wraps each one in a handle.
    const std::vector<std::pair<iScaler*, const char*>> made = {
        {tScalerFactory::createInputLinearScaler(1, 0, createRecorder(), status),
         "nTARN100::tInputLinearScaler"},
        {tScalerFactory::createOutputLinearScaler(1, 0, createRecorder(), status),
         "nTARN100::tOutputLinearScaler"},
        {tScalerFactory::createInputPolynomialScaler({1}, createRecorder(), status),
         "nTARN100::tInputPolynomialScaler"},
        {tScalerFactory::createOutputPolynomialScaler({1}, createRecorder(), status),
         "nTARN100::tOutputPolynomialScaler"},
        {tScalerFactory::createInputTableScaler({0}, {0}, createRecorder(), status),
         "nTARN100::tInputTableScaler"},
        {tScalerFactory::createOutputTableScaler({0}, {0}, createRecorder(), status),
         "nTARN100::tOutputTableScaler"},
        {tScalerFactory::createInputAddingScaler(createRecorder(), createRecorder(), status),
         "nTARN100::tInputAddingScaler"},
        {tScalerFactory::createInputSubtractingScaler(createRecorder(), createRecorder(), status),
         "nTARN100::tInputSubtractingScaler"},
        {tScalerFactory::createOutputLimitVerifyingScaler(0, 1, 0, 1, createRecorder(), status),
         "nTARN100::tOutputLimitVerifyingScaler"},
        {tScalerFactory::createInputDigitalScaler(0, 0, {0}, {0}, 0, status),
         "nTARN100::tInputDigitalScaler"},
        {tScalerFactory::createOutputDigitalScaler(0, 0, {0}, {0}, 0, status),
         "nTARN100::tOutputDigitalScaler"},
    };
    // EXPECT and not ASSERT: returning here would skip the loop, and no handle would ever take the
    // scalers already made.
    EXPECT_EQ(status.getCode(), 0);
    for (const auto& [scaler, name] : made) {
        tScaler handle(scaler, status);
        EXPECT_EQ(className(scaler), name);
    }
}

// The suffix serves twice: as the template argument in the expected class name and as the name of
// the test instance.
struct tLeafCase
{
    tDataType type;
    const char* suffix;
};

class FactoryLeaves : public ::testing::TestWithParam<tLeafCase>
{
};

// Buffer index 1, byte offset 2 and third field 3 all differ, as do the two line values and the
// two coefficients. Arguments swapped on their way to a setter therefore cannot go unnoticed.
TEST_P(FactoryLeaves, TheRawTypeChoosesTheInstanceAndTheFieldsAreStored)
{
    const tLeafCase& c = GetParam();
    const std::string suffix = std::string("<") + c.suffix + ">";
    tStatus2 status;
    const std::vector<std::pair<iScaler*, std::string>> made = {
        {tScalerFactory::createInputFormatChangingScaler(c.type, 1, 2, 3, status),
         "nTARN100::tInputFormatChangingScaler" + suffix},
        {tScalerFactory::createOutputFormatChangingScaler(c.type, 1, 2, 3, status),
         "nTARN100::tOutputFormatChangingScaler" + suffix},
        {tScalerFactory::createInputFormatChangingLinearScaler(c.type, 1, 2, 3, 4.5, -6.5, status),
         "nTARN100::tInputFormatChangingLinearScaler" + suffix},
        {tScalerFactory::createOutputFormatChangingLinearScaler(c.type, 1, 2, 3, 4.5, -6.5, status),
         "nTARN100::tOutputFormatChangingLinearScaler" + suffix},
        {tScalerFactory::createInputFormatChangingPolynomialScaler(c.type, 1, 2, 3, {7, 8}, status),
         "nTARN100::tInputFormatChangingPolynomialScaler" + suffix},
        {tScalerFactory::createOutputFormatChangingPolynomialScaler(c.type, 1, 2, 3, {7, 8},
                                                                    status),
         "nTARN100::tOutputFormatChangingPolynomialScaler" + suffix},
    };
    EXPECT_EQ(status.getCode(), 0);
    for (const auto& [scaler, name] : made) {
        tScaler handle(scaler, status);
        EXPECT_EQ(className(scaler), name);
        // The stored form shows every field: 1, 2, 3 and then the line or the coefficients.
        ::nBECK100::tMemoryObjectWriter writer;
        // Shared by the write and all the reads, and checked once after the last of them.
        i32 code = 0;
        scaler->writeExternal(writer, code);
        ::nBECK100::tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
        EXPECT_EQ(reader.readU32(code), 1u);
        EXPECT_EQ(reader.readU32(code), 2u);
        EXPECT_EQ(reader.readU32(code), 3u);
        // The plain format changing classes match neither name and must end after the three common
        // fields.
        if (name.find("Linear") != std::string::npos) {
            EXPECT_EQ(reader.readF64(code), 4.5);
            EXPECT_EQ(reader.readF64(code), -6.5);
        } else if (name.find("Polynomial") != std::string::npos) {
            // Coefficients are stored with their count in front, here 2 for {7, 8}.
            EXPECT_EQ(reader.readU32(code), 2u);
            EXPECT_EQ(reader.readF64(code), 7.0);
            EXPECT_EQ(reader.readF64(code), 8.0);
        }
        // Nothing may be left over, so a class that stored an additional field would fail here
        // even if the expected ones were right.
        EXPECT_EQ(reader.getRemainingBytes(), 0u) << name;
        EXPECT_EQ(code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RawTypes, FactoryLeaves,
    ::testing::Values(tLeafCase{kDataTypeU8, "u8"}, tLeafCase{kDataTypeI8, "i8"},
                      tLeafCase{kDataTypeU16, "u16"}, tLeafCase{kDataTypeI16, "i16"},
                      tLeafCase{kDataTypeU32, "u32"}, tLeafCase{kDataTypeI32, "i32"}),
    [](const ::testing::TestParamInfo<tLeafCase>& caseInfo) {
        // GoogleTest requires instance names to be unique and made of letters, digits or
        // underscores, so the bare suffix is used, without the angle brackets.
        return std::string(caseInfo.param.suffix);
    });

// An unsupported raw type is reported only by the null pointer. A caller that looks at the status
// alone would go on with no scaler.
TEST(ScalerFactory, ATypeWithoutALeafGivesNullAndNoError)
{
    // The last value is far outside the others, so the choice of type must also cope with numbers
    // that are no enumerator's neighbour.
    for (const u32 type : {6u, 7u, 8u, 9u, 10u, 11u, 0xFFFFFFFFu}) {
        tStatus2 status;
        const auto t = static_cast<tDataType>(type);
        EXPECT_EQ(tScalerFactory::createInputFormatChangingScaler(t, 0, 0, 0, status), nullptr);
        EXPECT_EQ(tScalerFactory::createOutputFormatChangingLinearScaler(t, 0, 0, 0, 1, 0, status),
                  nullptr);
        EXPECT_EQ(tScalerFactory::createInputFormatChangingPolynomialScaler(t, 0, 0, 0, {}, status),
                  nullptr);
        EXPECT_EQ(status.getCode(), 0) << type;
    }
    // A warning stays as it was too.
    tStatus2 warned(200021);
    EXPECT_EQ(tScalerFactory::createOutputFormatChangingScaler(kDataTypeNone, 0, 0, 0, warned),
              nullptr);
    EXPECT_EQ(warned.getCode(), 200021);
}

// The order of the arguments matters: the first is the subtrahend, the second the minuend.
TEST(ScalerFactory, TheSubtractingScalerGivesSecondMinusFirst)
{
    tStatus2 status;
    // With a slope of 0 a linear scaler gives its offset whatever its child delivers, so the
    // operands are fixed at 1.25 and 5.0.
    iScaler* first = tScalerFactory::createInputLinearScaler(0.0, 1.25, createRecorder(), status);
    iScaler* second = tScalerFactory::createInputLinearScaler(0.0, 5.0, createRecorder(), status);
    iScaler* difference = tScalerFactory::createInputSubtractingScaler(first, second, status);
    tScaler handle(difference, status);
    auto* subtracting = as<tInputSubtractingScaler>(difference);
    ASSERT_NE(subtracting, nullptr);
    EXPECT_EQ(subtracting->getSubtrahendScalerPtr(status), first);
    EXPECT_EQ(subtracting->getMinuendScalerPtr(status), second);
    f64 value = 0.0;
    // Buffers and strides can be null because this tree has no format changing leaf that would
    // read a record.
    difference->scale(&value, 8, nullptr, nullptr, 0, 1, iScaler::kScaledF64, status);
    EXPECT_EQ(status.getCode(), 0);
    // 5.0 - 1.25 = 3.75, while the reverse order would give -3.75. All three values are exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(value, 3.75);

    iScaler* a = tScalerFactory::createInputLinearScaler(0.0, 1.25, createRecorder(), status);
    iScaler* b = tScalerFactory::createInputLinearScaler(0.0, 5.0, createRecorder(), status);
    // A sum is the same either way round, so only the child pointers can show that the first
    // argument became the left addend.
    auto* adding = as<tInputAddingScaler>(tScalerFactory::createInputAddingScaler(a, b, status));
    tScaler addingHandle(adding, status);
    EXPECT_EQ(adding->getLeftAddendScalerPtr(status), a);
    EXPECT_EQ(adding->getRightAddendScalerPtr(status), b);
}

// Besides plain storage this covers what the setters derive from the lines, the ports and the
// inversion.
TEST(ScalerFactory, DigitalScalersGetLinesPortsInversionAndTheirPlace)
{
    tStatus2 status;
    auto* digital = as<tOutputDigitalScaler>(
        tScalerFactory::createOutputDigitalScaler(3, 5, {9, 1}, {1, 0}, 7, status));
    ASSERT_NE(digital, nullptr);
    tScaler handle(digital, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(digital->getBufferIndex(), 3u);
    EXPECT_EQ(digital->getByteOffset(), 5u);
    EXPECT_EQ(digital->getLineBitOffsetVtrRef(status), (std::vector<u32>{9, 1}));
    EXPECT_EQ(digital->getPortByteOffsetVtrRef(status), (std::vector<u32>{1, 0}));
    // The 7 passed in comes back as 1: the inversion is reduced to a flag.
    EXPECT_EQ(digital->getInversionEnabled(status), 1u);
    // The highest line decides, not the last one given: bit 9 lies in byte 1, so two bytes are
    // needed. The ports {1, 0} fall, hence 0 for ascending below.
    EXPECT_EQ(digital->getLineMaskSize(), 2u);
    EXPECT_EQ(digital->arePortsAscending(), 0u);

    // A refused line leaves the place unset, and the scaler is still handed out.
    tStatus2 refused;
    // Bit 0xFFFFFFF0 would lie in byte 0x1FFFFFFE of a line mask. Lines are set before buffer
    // index and byte offset, and the error keeps those later setters from taking effect.
    auto* bad = as<tInputDigitalScaler>(
        tScalerFactory::createInputDigitalScaler(3, 5, {0xFFFFFFF0}, {0}, 0, refused));
    ASSERT_NE(bad, nullptr);
    // Built with the clean status, since refused already holds an error. The caller has to take
    // the scaler over despite that error, or it leaks.
    tScaler badHandle(bad, status);
    EXPECT_EQ(refused.getCode(), -200568);
    // Still the defaults, not the 3 and 5 that were passed.
    EXPECT_EQ(bad->getBufferIndex(), 0u);
    EXPECT_EQ(bad->getByteOffset(), 0u);
}

// The children are null, so the test says nothing about who frees a child when creation is
// refused. U8 does have a leaf, so that null comes from the status and not from the type.
TEST(ScalerFactory, AnErrorOnEntryCreatesNothing)
{
    tStatus2 failed(-5);
    EXPECT_EQ(tScalerFactory::createInputLinearScaler(1, 0, nullptr, failed), nullptr);
    EXPECT_EQ(tScalerFactory::createOutputTableScaler({0}, {0}, nullptr, failed), nullptr);
    EXPECT_EQ(tScalerFactory::createInputAddingScaler(nullptr, nullptr, failed), nullptr);
    EXPECT_EQ(tScalerFactory::createInputDigitalScaler(0, 0, {}, {}, 0, failed), nullptr);
    EXPECT_EQ(tScalerFactory::createInputFormatChangingScaler(kDataTypeU8, 0, 0, 0, failed),
              nullptr);
    EXPECT_EQ(failed.getCode(), -5);
}

// A failed setter is reported in the status while the pointer stays valid. Callers must therefore
// check both and own the scaler even on an error.
TEST(ScalerFactory, ASetterWithoutMemoryStillHandsOutTheScaler)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    // Filled before the injection starts, so that its own allocation is not counted.
    const std::vector<f64> coefficients{1, 2, 3};
    // The first allocation is the broker's instance, the second the coefficient copy.
    tStatus2 status;
    iScaler* scaler = nullptr;
    {
        // The scope ends right after the creation, which keeps the handle and the checks below out
        // of reach of the injected failure.
        tScopedFaultInjection fault(2, tScopedFaultInjection::kFailOnce);
        scaler = tScalerFactory::createInputPolynomialScaler(coefficients, nullptr, status);
    }
    ASSERT_NE(scaler, nullptr);
    // A second status is needed because the first now carries -50352, and the handle and the
    // getter should run without an error on entry.
    tStatus2 ok;
    tScaler handle(scaler, ok);
    EXPECT_EQ(status.getCode(), -50352);
    // The failed copy leaves the coefficients empty, not partly filled.
    EXPECT_TRUE(as<tInputPolynomialScaler>(scaler)->getCoefficients(ok).empty());
}

// The counterpart to the failing setter: with no instance there is nothing to hand out, so null
// and an error come together.
TEST(ScalerFactory, NoMemoryForTheInstanceGivesNull)
{
    tStatus2 status;
    iScaler* scaler = nullptr;
    {
        tScopedFaultInjection fault(1, tScopedFaultInjection::kFailOnce);
        scaler = tScalerFactory::createOutputLimitVerifyingScaler(0, 1, 0, 1, nullptr, status);
    }
    EXPECT_EQ(scaler, nullptr);
    // Only the sign is checked, so the test does not depend on which error code the failed
    // creation reports.
    EXPECT_LT(status.getCode(), 0);
}

} // namespace
