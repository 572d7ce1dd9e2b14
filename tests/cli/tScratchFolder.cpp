/*
 * Creates a uniquely named folder under the system's temporary directory and later deletes it,
 * ignoring any error in the deletion.
 */
#include "tScratchFolder.h"

#include <cstdlib>
#include <filesystem>

tScratchFolder::tScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        _path = pattern;
}

tScratchFolder::~tScratchFolder()
{
    std::error_code ignored;
    if (!_path.empty())
        std::filesystem::remove_all(_path, ignored);
}
