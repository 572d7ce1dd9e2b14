// Runs the tarn program with arguments, as a shell would, and keeps its exit code and output.
#pragma once

#include <string>
#include <vector>

struct tTarnRun
{
    int exitCode = -1;
    std::string out;
    std::string err;

    static tTarnRun run(const std::vector<std::string>& arguments);
};

// The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
// Replaces the file's content with text; false when it cannot be written.
bool writeWholeFile(const std::string& path, const std::string& text);
