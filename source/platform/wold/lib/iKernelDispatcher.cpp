// The kernel-side end of one dispatcher channel: anchors the interface's vtable.
#include "wold/lib/iKernelDispatcher.h"

iKernelDispatcher::~iKernelDispatcher() = default;
