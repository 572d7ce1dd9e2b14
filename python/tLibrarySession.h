// The libraries a Python process uses: libtarn and the simulator, loaded once when the module is
// imported, so that tasks can create their settings and supervisors by class name.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

class tLibrarySession
{
public:
    // Loads the libraries on the first call; raises tStatusError when they cannot be loaded.
    // Later calls return the same session. It is never unloaded: Python tears modules down in no
    // particular order, and a task still alive at exit must not lose its code.
    static tLibrarySession& get();

    // "1.0.0" style text of the library's current and oldest compatible versions.
    std::string getVersion() const;
    std::string getOldestCompatibleVersion() const;
    // The registered class names, in registration order, with whether each can be created.
    struct tClassEntry
    {
        std::string name;
        bool creatable = false;
    };
    std::vector<tClassEntry> getClasses() const;
    // The references alive on the classes of every component library: each broker object and
    // each class value held by a task counts once. 0 when no task or settings object exists.
    u64 getLiveReferenceCount() const;

private:
    tLibrarySession() = default;
};
