// Creates the kernel-side ends of dispatcher channels: anchors the interface's vtable.
#include "wold/lib/iKernelDispatcherFactory.h"

iKernelDispatcherFactory::~iKernelDispatcherFactory() = default;
