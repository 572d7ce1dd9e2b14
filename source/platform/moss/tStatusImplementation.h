// The record a status owns when a code was raised with an origin or a description.
#pragma once

#include "moss/iStatusDescription.h"
#include "wold/base/types.h"

struct tStatusImplementation
{
    static constexpr u32 kComponentCapacity = 16;

    i32 code = 0; // the code this record describes; a status whose code moved on ignores it
    char component[kComponentCapacity] = {};
    const char* file = nullptr; // a string literal of the raising source (__FILE__)
    i32 line = 0;
    iStatusDescription* description = nullptr; // owned
};
