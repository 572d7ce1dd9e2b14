// A library for the loader tests without an entry point of its own; its dependency has one.
#define TEST_COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int tarnTestComponentMarker();

TEST_COMPONENT_EXPORT int tarnTestComponentWithoutEntryMarker()
{
    return tarnTestComponentMarker() + 1;
}
