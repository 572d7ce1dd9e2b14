// Keeps the library loaded while the tests of this program run.
#include "support/tLoadedLibrary.h"

namespace {

[[maybe_unused]] const bool kInstalled = tLoadedLibrary::install();

} // namespace
