// The kind of a terminal. Its values are defined by the clients; the library only stores them.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

// Any u32 is a valid value; 0 is the default of the terminal descriptions.
enum tTerminalType : u32 {};

} // namespace nTARN100
