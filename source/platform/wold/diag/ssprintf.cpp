// Formatting for the diagnostic print, into a fixed buffer so that it never allocates.
#include "wold/diag/ssprintf.h"

#include "wold/diag/tDiagnosticSink.h"

#include <cstdarg>
#include <cstdio>

int ssprintf(const char* format, ...) noexcept
{
    if (format == nullptr)
        return -1;
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (length < 0)
        return -1;
    tDiagnosticSink::deliver(message);
    return length;
}
