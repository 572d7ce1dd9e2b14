// The tarn command-line program: loads the library through the platform loader and reports on it.
#include "tarn/tarn.h"
#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "beck/tObjectStreamFile.h"
#include "beck/tObjectStreamPrinter.h"
#include "wold/lib/libraries.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kLibraryName = "libtarn.so";

void printUsage(std::FILE* out)
{
    std::fputs("usage: tarn <command>\n"
               "commands:\n"
               "  version   the library's current and oldest compatible versions\n"
               "  classes   the registered class names, one per line, with whether each can be\n"
               "            created\n"
               "  inspect FILE\n"
               "            a stored object stream as a tree of its values\n"
               "  help      this text\n",
               out);
}

int printVersion()
{
    i32 code = 0;
    char current[tSSVersion::kTextCapacity];
    char oldest[tSSVersion::kTextCapacity];
    nTARN100::getCurrentVersion(code).toStringInterface(current);
    nTARN100::getOldestCompatibleVersion(code).toStringInterface(oldest);
    std::printf("tarn %s\noldest compatible %s\n", current, oldest);
    return 0;
}

// One line per registered class, in registration order: its name, a tab, and whether the broker
// can create it.
int printClasses()
{
    const u32 count = nBECK100::tClassRegistry::getCount();
    for (u32 i = 0; i < count; ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        if (implementation == nullptr)
            break;
        std::printf("%s\t%s\n", implementation->getName(),
                    implementation->isCreatable() ? "creatable" : "abstract");
    }
    return 0;
}

// Prints a stored object stream without loading the library: the stream names its classes and
// frames their contents, so no class needs to be known. The file is checked before anything is
// printed (only a regular file is opened at all, its header first, then its trailer) and read
// piece by piece as the print goes. 0 when the whole stream is well formed.
int inspectStream(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tarn inspect FILE\n", stderr);
        return 2;
    }
    tStatus2 status;
    nBECK100::tObjectStreamFile file;
    file.open(argv[2], status.codeRef());
    if (status.isFatal()) {
        std::fprintf(stderr, "tarn: %s: %s\n", argv[2], status.toString().c_str());
        return 1;
    }
    nBECK100::tObjectStreamPrinter(file, static_cast<std::size_t>(file.getStreamSize()),
                                   file.getVersion())
        .print(stdout, status.codeRef());
    if (status.isFatal()) {
        std::fprintf(stderr, "tarn: %s: %s\n", argv[2], status.toString().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "help") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "inspect") == 0)
        return inspectStream(argc, argv);

    tStatus2 status;
    iLib* library = libLoad(tLibLoadParameters{0, kLibraryName, 0}, &status.codeRef());
    if (library == nullptr) {
        std::fprintf(stderr, "tarn: the library could not be loaded: %s\n",
                     status.toString().c_str());
        return 1;
    }

    int result = 2;
    if (std::strcmp(argv[1], "version") == 0) {
        result = printVersion();
    } else if (std::strcmp(argv[1], "classes") == 0) {
        result = printClasses();
    } else {
        std::fprintf(stderr, "tarn: unknown command '%s'\n", argv[1]);
        printUsage(stderr);
    }

    tStatus2 unloadStatus;
    libUnload(library, &unloadStatus.codeRef());
    return result;
}
