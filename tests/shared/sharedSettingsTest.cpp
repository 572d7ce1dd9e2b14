// The five settings classes: defaults, value constructors, supervisor names and stored forms.
#include "beck/tClassRegistry.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nTARN100;
using nBECK100::tMemoryObjectReader;
using nBECK100::tMemoryObjectWriter;

// The u32 words of a stored form, read back one by one; the form must hold nothing else.
template <class T>
std::vector<u32> storedWords(const T& settings, std::size_t count)
{
    // The settings go through an in-memory writer and come back as raw words, not through
    // readExternal, so an error made the same way in writing and reading cannot cancel itself out.
    tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    const std::vector<u8> bytes = writer.getBytes();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    std::vector<u32> words;
    for (std::size_t i = 0; i < count; ++i)
        words.push_back(reader.readU32(code));
    EXPECT_EQ(code, 0);
    // One read more than expected must fail, which proves the form ends after count words. The
    // code is checked for 0 just before, so the failure can only come from this extra read.
    reader.readU32(code);
    EXPECT_LT(code, 0) << "the stored form holds more than " << count << " words";
    return words;
}

template <class T>
T roundTrip(const T& settings)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    const std::vector<u8> bytes = writer.getBytes();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    T restored;
    // The ID is first set to 42, a value none of the callers stores. Without it, a readExternal
    // that skipped the ID would go unnoticed for default settings, where the stored ID equals the
    // one a new object already has.
    restored.setRuntimePrimitiveID(42);
    restored.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    return restored;
}

// Stands for an ID that was not given. It is stored like any other value, but it does not count as
// a reference to another primitive.
constexpr u32 kNone = 0xFFFFFFFFu;

TEST(SharedSettingsStoredForm, FieldsPersistInTheirOrder)
{
    tStatus2 status;
    EXPECT_EQ(storedWords(tCompositeMemBlockReferencePrimitiveSettings(), 2),
              (std::vector<u32>{kNone, 0}));
    EXPECT_EQ(storedWords(tCompositeMemBlockReferencePrimitiveSettings(3, 4096, status), 2),
              (std::vector<u32>{3, 4096}));
    EXPECT_EQ(storedWords(tSharedMemBlockReferencePrimitiveSettings(), 3),
              (std::vector<u32>{kNone, kNone, 0}));
    EXPECT_EQ(storedWords(tSharedMemBlockReferencePrimitiveSettings(1, 2, 4096, status), 3),
              (std::vector<u32>{1, 2, 4096}));
    EXPECT_EQ(storedWords(tSharedBufferPositionPrimitiveSettings(5, 6, 7, status), 3),
              (std::vector<u32>{5, 6, 7}));
    // The defaults are not uniform: the memory block ID starts at 0, while the position's own ID
    // and its twin's start at kNone.
    EXPECT_EQ(storedWords(tSharedBufferPositionPrimitiveSettings(), 3),
              (std::vector<u32>{kNone, 0, kNone}));
    // The default type 11 belongs to no element type, so these settings name no usable supervisor
    // until a type is set. The default threshold is 1.
    EXPECT_EQ(storedWords(tBufferReaderPrimitiveSettings(), 5),
              (std::vector<u32>{kNone, kNone, kNone, 11, 1}));
    // The constructor takes the object's own ID near the end, but the stored form puts it first:
    // 7, then read position 8, write position 9, type and threshold 4. The second 9 is the type
    // number of f64, not a repeat of the position.
    EXPECT_EQ(storedWords(tBufferWriterPrimitiveSettings(8, 9, kDataTypeF64, status, 7, 4), 5),
              (std::vector<u32>{7, 8, 9, 9, 4}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST(SharedSettingsStoredForm, ReadingRestoresEveryValue)
{
    tStatus2 status;
    const auto position = roundTrip(tSharedBufferPositionPrimitiveSettings(5, 6, 7, status));
    EXPECT_EQ(position.getRuntimePrimitiveID(), 5u);
    EXPECT_EQ(position.getRuntimeMemBlockReferenceID(status), 6u);
    EXPECT_EQ(position.getRuntimeKernelPrimitiveID(status), 7u);
    const auto memory = roundTrip(tSharedMemBlockReferencePrimitiveSettings(1, 2, 4096, status));
    EXPECT_EQ(memory.getSize(status), 4096u);
    EXPECT_EQ(memory.getRuntimeKernelPrimitiveID(status), 2u);
    const auto defaults = roundTrip(tSharedMemBlockReferencePrimitiveSettings());
    EXPECT_EQ(defaults.getRuntimePrimitiveID(), kNone);
    EXPECT_EQ(defaults.getRuntimeKernelPrimitiveID(status), kNone);
    const auto reader = roundTrip(tBufferReaderPrimitiveSettings(8, 9, kDataTypeI16, status, 7, 3));
    EXPECT_EQ(reader.getRuntimeReadPositionPrimitiveID(status), 8u);
    EXPECT_EQ(reader.getRuntimeWritePositionPrimitiveID(status), 9u);
    EXPECT_EQ(reader.getType(status), u32{kDataTypeI16});
    EXPECT_EQ(reader.getSyncThreshold(status), 3u);
}

// Two words are offered where three are needed. readExternal must therefore have all the values
// before it changes the object: if it assigned as it read, the ID would already be 1 here instead
// of 5.
TEST(SharedSettingsStoredForm, AShortFormLeavesTheObjectAsItWas)
{
    tStatus2 status;
    tMemoryObjectWriter writer;
    i32 code = 0;
    writer.writeU32(1, code);
    writer.writeU32(2, code);
    const std::vector<u8> bytes = writer.getBytes();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    tSharedBufferPositionPrimitiveSettings settings(5, 6, 7, status);
    settings.readExternal(reader, code);
    EXPECT_LT(code, 0);
    EXPECT_EQ(settings.getRuntimePrimitiveID(), 5u);
    EXPECT_EQ(settings.getRuntimeKernelPrimitiveID(status), 7u);
    // A negative status on entry reads nothing.
    i32 failed = -1;
    // A fresh reader is used because the first one is used up. Words are available this time, so
    // an unchanged -1 shows that the entry status alone stopped the read.
    tMemoryObjectReader again(bytes.data(), bytes.size());
    settings.readExternal(again, failed);
    EXPECT_EQ(failed, -1);
}

// The settings classes differ here. The memory settings keep their defaults when the status has
// already failed, while the typed reader settings take their values regardless, so a caller must
// not assume one rule for both.
TEST(SharedSettings, ValueConstructorsAndSettersHonourTheStatus)
{
    tStatus2 failed;
    failed.raise(-1, "test", __FILE__, __LINE__);
    const tSharedMemBlockReferencePrimitiveSettings kept(1, 2, 4096, failed);
    EXPECT_EQ(kept.getRuntimePrimitiveID(), kNone);
    EXPECT_EQ(kept.getSize(failed), 0u);
    // The typed settings store their values whatever the status holds.
    const tBufferReaderPrimitiveSettings stored(8, 9, kDataTypeU8, failed, 7, 3);
    EXPECT_EQ(stored.getRuntimePrimitiveID(), 7u);
    EXPECT_EQ(stored.getSyncThreshold(failed), 3u);
    tCompositeMemBlockReferencePrimitiveSettings settings;
    // The setter is skipped under a failed status. The same call with a clean status below stores
    // 64, so it is the status and not the value that decides.
    settings.setSize(64, failed);
    EXPECT_EQ(settings.getSize(failed), 0u);
    tStatus2 status;
    settings.setSize(64, status);
    EXPECT_EQ(settings.getSize(status), 64u);
}

TEST(SharedSettings, TypedSettingsNameTheirSupervisorByElementType)
{
    struct tCase
    {
        u32 type;
        const char* text;
    };
    // The table covers every number from 0 to 11 and the largest u32. Numbers without a type give
    // an empty text, so the name ends in "<>" and the call itself does not fail.
    const tCase cases[] = {{0, "u8"},         {1, "i8"}, {2, "u16"},       {3, "i16"}, {4, "u32"},
                           {5, "i32"},        {6, ""},   {7, ""},          {8, "f32"}, {9, "f64"},
                           {10, "stdString"}, {11, ""},  {0xFFFFFFFFu, ""}};
    for (const tCase& c : cases) {
        tStatus2 status;
        tBufferReaderPrimitiveSettings reader;
        tBufferWriterPrimitiveSettings writer;
        reader.setType(c.type, status);
        writer.setType(c.type, status);
        EXPECT_EQ(reader.getSupervisorClassName(status),
                  std::string("nTARN100::tBufferReaderPrimitiveSupervisor<") + c.text + ">");
        EXPECT_EQ(writer.getSupervisorClassName(status),
                  std::string("nTARN100::tBufferWriterPrimitiveSupervisor<") + c.text + ">");
        // Exactly the eight element types name a registered, creatable class.
        const auto* implementation =
            nBECK100::tClassRegistry::find(reader.getSupervisorClassName(status).c_str());
        // A nonzero width marks a type that the pipe can carry. Type 10 is the telling case: it
        // has a text, stdString, and so a complete name, but no class that can be created may
        // stand behind it.
        const bool elementType = getDataTypeWidth(c.type) != 0;
        // The null test must come first, because names with an empty type text are not expected to
        // be found at all.
        EXPECT_EQ(implementation != nullptr && implementation->isCreatable(), elementType)
            << c.type;
    }
    // Settings without an element type have a fixed supervisor name, so even default objects give
    // the full one.
    tStatus2 status;
    EXPECT_EQ(tSharedBufferPositionPrimitiveSettings().getSupervisorClassName(status),
              "nTARN100::tSharedBufferPositionPrimitiveSupervisor");
    EXPECT_EQ(tSharedMemBlockReferencePrimitiveSettings().getSupervisorClassName(status),
              "nTARN100::tSharedMemBlockReferencePrimitiveSupervisor");
    EXPECT_EQ(tCompositeMemBlockReferencePrimitiveSettings().getSupervisorClassName(status),
              "nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor");
}

TEST(SharedSettings, EveryRegisteredNameCreatesAndDeletesAnInstance)
{
    std::vector<std::string> names = {"nTARN100::tCompositeMemBlockReferencePrimitiveSettings",
                                      "nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor",
                                      "nTARN100::tSharedMemBlockReferencePrimitiveSettings",
                                      "nTARN100::tSharedMemBlockReferencePrimitiveSupervisor",
                                      "nTARN100::tSharedBufferPositionPrimitiveSettings",
                                      "nTARN100::tSharedBufferPositionPrimitiveSupervisor",
                                      "nTARN100::tBufferReaderPrimitiveSettings",
                                      "nTARN100::tBufferWriterPrimitiveSettings"};
    for (const char* type : {"u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64"}) {
        names.push_back(std::string("nTARN100::tBufferReaderPrimitiveSupervisor<") + type + ">");
        names.push_back(std::string("nTARN100::tBufferWriterPrimitiveSupervisor<") + type + ">");
    }
    // Eight fixed names plus a reader and a writer for each of eight types make 8 + 2 * 8 = 24.
    // The check stops the test if a list is shortened by accident.
    ASSERT_EQ(names.size(), 24u);
    for (const std::string& name : names) {
        const auto* implementation = nBECK100::tClassRegistry::find(name.c_str());
        ASSERT_NE(implementation, nullptr) << name;
        // Creation and deletion go through the same class object, which joins the implementation
        // with the library it belongs to, so an instance is released by the side that made it.
        const nBECK100::tClass objectClass(implementation, implementation->getLibrary());
        i32 code = 0;
        nBECK100::tObject* object = objectClass.newInstance(code);
        ASSERT_NE(object, nullptr) << name;
        objectClass.deleteInstance(object, code);
        EXPECT_EQ(code, 0) << name;
    }
}

TEST(SharedSettings, ClonesAreOfTheirOwnClassAndReferencesNameOnlyRealIDs)
{
    tStatus2 status;
    const tSharedBufferPositionPrimitiveSettings source(5, 6, 7, status);
    tSharedBufferPositionPrimitiveSettings* copy = source.cloneSettings(status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRuntimeKernelPrimitiveID(status), 7u);
    // The two references are memory block 6 and twin 7; the object's own ID 5 is not one. With
    // kNone as the twin, the count below drops to 1.
    EXPECT_EQ(copy->getPrimitiveReferenceCount(), 2u);
    i32 code = 0;
    // The caller owns the clone and gives it back through its class instead of using delete, in
    // the same way as instances made by name.
    copy->getClass(code).deleteInstance(copy, code);
    EXPECT_EQ(
        tSharedBufferPositionPrimitiveSettings(5, 6, kNone, status).getPrimitiveReferenceCount(),
        1u);
    // Casting position settings to reader settings must give null and raise -89000. It stands last
    // because the status stays failed afterwards.
    EXPECT_EQ(tBufferReaderPrimitiveSettings::easyCast(source, status), nullptr);
    EXPECT_EQ(status.getCode(), -89000);
}

} // namespace
