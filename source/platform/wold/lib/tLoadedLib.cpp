// Base of every library object that libLoad hands out: linking into and taking from the list.
#include "wold/lib/tLoadedLib.h"

#include "wold/base/woldStatus.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tComponentLib.h"

#include <mutex>

namespace {

// Keeps the loaded library objects in an intrusive doubly linked list under one process-wide
// mutex. An object enters at the head through link and leaves through takeLoaded, which finds it
// by address; when two threads take the same object, one gets it and the other an invalid handle.
std::mutex gListMutex;
tLoadedLib* gFirst = nullptr; // guarded by gListMutex

} // namespace

void tLoadedLib::link() noexcept
{
    std::lock_guard<std::mutex> guard(gListMutex);
    _previous = nullptr;
    _next = gFirst;
    if (gFirst != nullptr)
        gFirst->_previous = this;
    gFirst = this;
}

tLoadedLib* tLoadedLib::takeLoaded(iLib* library, i32& code) noexcept
{
    std::lock_guard<std::mutex> guard(gListMutex);
    tLoadedLib* node = gFirst;
    while (node != nullptr && static_cast<iLib*>(node) != library)
        node = node->_next;
    if (node == nullptr || library == nullptr) {
        code = kStatusInvalidHandle;
        return nullptr;
    }
    // Tested before unlinking, so a refused component stays in the list and can be taken later.
    if (node->_kind == kLibKindComponent && tComponentLib::isInsideLoader()) {
        code = kStatusInvalidParameter;
        return nullptr;
    }
    if (node->_previous != nullptr)
        node->_previous->_next = node->_next;
    else
        gFirst = node->_next;
    if (node->_next != nullptr)
        node->_next->_previous = node->_previous;
    node->_previous = nullptr;
    node->_next = nullptr;
    return node;
}
