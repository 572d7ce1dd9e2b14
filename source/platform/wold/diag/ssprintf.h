// The diagnostic print: formats a message and hands it to the diagnostic sink.
#pragma once

#include "wold/base/export.h"

// Returns the number of characters of the formatted message (as snprintf would), or -1 when the
// format is invalid. Messages longer than 1023 characters are cut.
TARN_PLATFORM_EXPORT int ssprintf(const char* format, ...) noexcept
    __attribute__((format(printf, 1, 2)));
