// One static initialiser per broker-visible class: registers the class under its name with the
// broker at load, and registers the terminator that removes it again at unload.
#pragma once

#include "beck/tBrokerFactory.h"
#include "registry/tLibraryFrame.h"
#include "tarn/frame/tStatusCode.h"

#include <cstddef>

namespace nTARN100 {

// A class-name literal usable as a template argument, so that each registration is one function
// with its name built in.
template <std::size_t tLength>
struct tClassName
{
    char text[tLength];

    constexpr tClassName(const char (&literal)[tLength]) noexcept
    {
        for (std::size_t i = 0; i < tLength; ++i)
            text[i] = literal[i];
    }
};

enum class tRegistrationKind {
    kConcrete, // the broker can create instances
    kAbstract, // the name is known, but its factory and deleter refuse (-88306)
};

template <class C, tClassName tName, tRegistrationKind tKind>
class tClassRegistration
{
public:
    // Runs at load. A name already in use or refused as malformed leaves the class unregistered
    // and the load goes on (the broker reports it); a registration that fails for want of memory
    // fails the load with -50352. When no terminator node can be had, the registration is taken
    // back at once and the load fails too: a class that outlived the library's unload would
    // leave the broker pointing into unmapped code.
    static i32 initialize() noexcept
    {
        _destroyed = false;
        i32 code = kStatusSuccess;
        if constexpr (tKind == tRegistrationKind::kConcrete)
            code = ::nBECK100::registerConcreteClass<C>(tName.text, &tLibraryFrame::getLibrary());
        else
            code = ::nBECK100::registerAbstractClass<C>(tName.text, &tLibraryFrame::getLibrary());
        if (code == kStatusOutOfMemory)
            return code;
        if (tLibraryFrame::registerStaticTerminator(&terminate) != 0) {
            terminate();
            return kStatusOutOfMemory;
        }
        return kStatusSuccess;
    }

    // Runs at unload; the destroyed bit makes a second call do nothing.
    static void terminate() noexcept
    {
        if (_destroyed)
            return;
        _destroyed = true;
        C::___myClassImplementation.destroy();
    }

    static constexpr const char* getName() noexcept { return tName.text; }

private:
    static inline bool _destroyed = false;
};

template <class C, tClassName tName>
using tConcreteRegistration = tClassRegistration<C, tName, tRegistrationKind::kConcrete>;
template <class C, tClassName tName>
using tAbstractRegistration = tClassRegistration<C, tName, tRegistrationKind::kAbstract>;

} // namespace nTARN100
