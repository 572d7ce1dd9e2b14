// What the command line knows about the simulated devices: the names of their patterns and raw
// types, and the limits it offers them with.
#pragma once

#include "wold/base/types.h"

#include <string>
#include <vector>

class tSimulatedDeviceCatalog
{
public:
    struct tName
    {
        const char* name;
        u32 value;
        const char* description;
    };
    // More channels than this make no readable table or CSV; the device itself takes any number
    // whose records fit in 32-bit sizes.
    static constexpr u32 kMaximumChannels = 256;

    static const std::vector<tName>& patterns();
    static const std::vector<tName>& rawTypes();
    // The value for a name; false when there is none.
    static bool findPattern(const std::string& name, u32& value);
    static bool findRawType(const std::string& name, u32& value);
    static const char* rawTypeName(u32 value);
    // Whether the library's format-changing scalers read the raw type (scaled acquisitions).
    static bool isScalable(u32 rawType);
    // "a, b or c", for messages and help.
    static std::string list(const std::vector<tName>& names);
};
