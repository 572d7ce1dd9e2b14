/*
 * Runs the program through the shell and collects its exit code, output and error text. Both
 * streams go to files in a scratch folder that lasts only for the call, so they are read back
 * before it returns.
 */
#include "tTarnRun.h"

#include "tScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// Single quotes keep the shell from expanding anything. A quote inside closes the string, adds an
// escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

} // namespace

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

tTarnRun tTarnRun::run(const std::vector<std::string>& arguments)
{
    tScratchFolder scratch;
    std::string command = quoted(TARN_CLI_PATH);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command +=
        " >" + quoted(scratch.path("out")) + " 2>" + quoted(scratch.path("err")) + " </dev/null";
    const int status = std::system(command.c_str());
    tTarnRun result;
    // Anything but a normal exit of the shell gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readWholeFile(scratch.path("out"));
    result.err = readWholeFile(scratch.path("err"));
    return result;
}
