// Everything a client of the library includes: its exported headers and the platform types.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/frame/libraryVersion.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/base/types.h"
#include "wold/version/tSSVersion.h"
