// Symbol visibility of the simulated partners' library.
#pragma once

#define TARN_SIM_EXPORT __attribute__((visibility("default")))
