// Symbol visibility for the platform library: everything is hidden unless marked.
#pragma once

#define TARN_PLATFORM_EXPORT __attribute__((visibility("default")))
