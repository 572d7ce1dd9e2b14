// One open dispatcher channel of the kernel transport: reference counting and destruction.
#include "wold/lib/tDispatcherChannel.h"

#include "wold/lib/iKernelDispatcher.h"

void tDispatcherChannel::release() noexcept
{
    // acq_rel: the last releaser sees every write that the other holders made to the dispatcher.
    if (_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

tDispatcherChannel::~tDispatcherChannel()
{
    delete _dispatcher;
}
