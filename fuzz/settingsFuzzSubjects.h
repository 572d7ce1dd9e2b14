// The classes whose stored forms the settings fuzz targets read, with a sample object of each in
// which every field differs from its default. Shared by the targets and their seed program.
#pragma once

#include "settings/settingsTestSupport.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"
#include "tarn/streams/tDigitalDataSpecification.h"
#include "tarn/streams/tTerminalSpecifier.h"

namespace nTARN100::fuzz {

// Ties each class to a compile-time flag and a function that overwrites a given object with sample
// values. The general template borrows its sample from the settings tests, while the
// specializations below build theirs with the class's constructor and assign it over the object.
// The fuzz target fills its object this way before reading the input, so a failed read has
// non-default contents to preserve, and the seed program writes the same object out.
template <class T>
struct tSubject
{
    // A class without its own specialization counts as a broker class, so both programs also
    // instantiate their whole-object code for it.
    static constexpr bool kBrokerClass = true;
    static void makeSample(T& object) { test::tSettingsTraits<T>::makeNonDefault(object); }
};

template <>
struct tSubject<tDigitalDataSpecification>
{
    // False compiles out the readObject step in the target and the "-object" seed, leaving only
    // writeExternal and readExternal in use.
    static constexpr bool kBrokerClass = false;
    static void makeSample(tDigitalDataSpecification& object)
    {
        // The bytes differ from one another: lowest bit only, highest bit only, all bits.
        const u8 mask[3] = {0x01, 0x80, 0xFF};
        tStatus2 status;
        object = tDigitalDataSpecification(7, 3, mask, 3, status);
    }
};

template <>
struct tSubject<tTerminalSpecifier>
{
    static constexpr bool kBrokerClass = false;
    static void makeSample(tTerminalSpecifier& object)
    {
        tStatus2 status;
        object = tTerminalSpecifier(tTerminalType{3}, 12, 16, status);
    }
};

template <>
struct tSubject<tCompositeMemBlockReferencePrimitiveSettings>
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(tCompositeMemBlockReferencePrimitiveSettings& object)
    {
        tStatus2 status;
        object = tCompositeMemBlockReferencePrimitiveSettings(5, 4096, status);
    }
};

template <>
struct tSubject<tSharedMemBlockReferencePrimitiveSettings>
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(tSharedMemBlockReferencePrimitiveSettings& object)
    {
        tStatus2 status;
        object = tSharedMemBlockReferencePrimitiveSettings(5, 6, 65536, status);
    }
};

template <>
struct tSubject<tSharedBufferPositionPrimitiveSettings>
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(tSharedBufferPositionPrimitiveSettings& object)
    {
        tStatus2 status;
        // Three distinct values, so a failed read that copied one field over another would change
        // the stored form compared afterwards.
        object = tSharedBufferPositionPrimitiveSettings(5, 6, 7, status);
    }
};

template <>
struct tSubject<tBufferReaderPrimitiveSettings>
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(tBufferReaderPrimitiveSettings& object)
    {
        tStatus2 status;
        // Here and in the writer sample below, the status sits before the last two arguments
        // instead of at the end.
        object = tBufferReaderPrimitiveSettings(2, 3, kDataTypeF64, status, 4, 1024);
    }
};

template <>
struct tSubject<tBufferWriterPrimitiveSettings>
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(tBufferWriterPrimitiveSettings& object)
    {
        tStatus2 status;
        object = tBufferWriterPrimitiveSettings(2, 3, kDataTypeI16, status, 5, 16);
    }
};

} // namespace nTARN100::fuzz
