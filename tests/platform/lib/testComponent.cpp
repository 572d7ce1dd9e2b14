// A component library for the loader tests: hands every entry call to the test program.
#include <cstring>
#include <dlfcn.h>

#define TEST_COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

// The test program defines the observer; it records the reason and decides whether to accept.
// Looked up at call time, so that the library also loads into a program without one.
TEST_COMPONENT_EXPORT int woldLibraryEntry(unsigned reason)
{
    void* symbol = ::dlsym(RTLD_DEFAULT, "tarnTestComponentObserve");
    if (symbol == nullptr)
        return 1;
    int (*observe)(unsigned) = nullptr;
    std::memcpy(&observe, &symbol, sizeof(observe));
    return observe(reason);
}

// Used by the library that depends on this one, so that the dependency is kept.
TEST_COMPONENT_EXPORT int tarnTestComponentMarker()
{
    return 7;
}
