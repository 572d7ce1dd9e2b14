// A scratch folder for a test's files.
#pragma once

#include <string>

// A scratch folder, removed with everything in it when it goes.
class tScratchFolder
{
public:
    tScratchFolder();
    tScratchFolder(const tScratchFolder&) = delete;
    tScratchFolder& operator=(const tScratchFolder&) = delete;
    ~tScratchFolder();
    std::string path(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};
