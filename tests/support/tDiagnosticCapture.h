// Collects every diagnostic message while it lives, so tests can check what the library printed.
#pragma once

#include "wold/diag/tDiagnosticSink.h"

#include <mutex>
#include <string>
#include <vector>

class tDiagnosticCapture
{
public:
    tDiagnosticCapture();
    ~tDiagnosticCapture();
    tDiagnosticCapture(const tDiagnosticCapture&) = delete;
    tDiagnosticCapture& operator=(const tDiagnosticCapture&) = delete;

    std::vector<std::string> messages() const;
    void clear();

private:
    static void receive(const char* message, void* context);

    mutable std::mutex _mutex;
    std::vector<std::string> _messages;
    tDiagnosticSink::tWriteFunction _previousFunction = nullptr;
    void* _previousContext = nullptr;
};
