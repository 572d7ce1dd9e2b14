// One row of a layer's list of status codes: the code, its constant's name and its message.
#pragma once

#include "wold/base/types.h"

struct tStatusListEntry
{
    i32 code;
    const char* name;
    const char* message;
};

// Every layer keeps its codes in one list macro of rows X(kStatusName, code, "Message."); these
// expand such a list into the layer's constants and into the rows of its message table.
#define TARN_STATUS_CONSTANT(name, code, message) inline constexpr i32 name = code;
#define TARN_STATUS_ROW(name, code, message) {code, #name, message},
