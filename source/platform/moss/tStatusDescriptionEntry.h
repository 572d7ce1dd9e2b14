// One numbered entry of a status description: a usage or an attribute with its value (a number,
// a list of numbers or a text such as a class or field name).
#pragma once

#include "wold/base/types.h"

#include <string>
#include <vector>

struct tStatusDescriptionEntry
{
    enum tKind : u8 {
        kUsage = 0,
        kAttribute = 1,
    };
    enum tValueKind : u8 {
        kValueU32 = 0,
        kValueU64 = 1,
        kValueI32 = 2,
        kValueF64 = 3,
        kValueU32List = 4,
        kValueText = 5,
    };

    u32 number = 0;
    tKind kind = kUsage;
    tValueKind valueKind = kValueU32;
    union {
        u32 u32Value;
        u64 u64Value;
        i32 i32Value;
        f64 f64Value;
    };
    std::vector<u32> listValue;
    std::string textValue;

    tStatusDescriptionEntry() : u64Value(0) {}
};
