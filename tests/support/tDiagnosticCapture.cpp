// Installs itself as the diagnostic sink and restores the previous one when it ends.
#include "support/tDiagnosticCapture.h"

// Messages reach the static receive, which finds its object through the context pointer and shares
// the list with messages and clear under one mutex. Nested captures must end in reverse order,
// because each destructor puts back the function and context it found.
tDiagnosticCapture::tDiagnosticCapture()
{
    tDiagnosticSink::install(&tDiagnosticCapture::receive, this, &_previousFunction,
                             &_previousContext);
}

tDiagnosticCapture::~tDiagnosticCapture()
{
    tDiagnosticSink::install(_previousFunction, _previousContext, nullptr, nullptr);
}

std::vector<std::string> tDiagnosticCapture::messages() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy made under the lock, so later messages do not change it.
    return _messages;
}

void tDiagnosticCapture::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _messages.clear();
}

void tDiagnosticCapture::receive(const char* message, void* context)
{
    auto* self = static_cast<tDiagnosticCapture*>(context);
    std::lock_guard<std::mutex> lock(self->_mutex);
    self->_messages.emplace_back(message);
}
