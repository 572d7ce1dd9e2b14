// The classes whose stored forms the settings fuzz targets read, with a sample object of each in
// which every field differs from its default. Shared by the targets and their seed program.
#pragma once

#include "settings/settingsTestSupport.h"
#include "tarn/streams/tDigitalDataSpecification.h"
#include "tarn/streams/tTerminalSpecifier.h"

namespace nTARN100::fuzz {

template <class T>
struct tSubject
{
    static constexpr bool kBrokerClass = true;
    static void makeSample(T& object) { test::tSettingsTraits<T>::makeNonDefault(object); }
};

template <>
struct tSubject<tDigitalDataSpecification>
{
    static constexpr bool kBrokerClass = false;
    static void makeSample(tDigitalDataSpecification& object)
    {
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

} // namespace nTARN100::fuzz
