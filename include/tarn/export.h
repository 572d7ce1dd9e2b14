// Symbol visibility for the library: everything is hidden unless marked.
#pragma once

#define TARN_EXPORT __attribute__((visibility("default")))
