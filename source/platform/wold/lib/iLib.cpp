// A loaded library: anchors the interface's vtable.
#include "wold/lib/iLib.h"

iLib::~iLib() = default;
