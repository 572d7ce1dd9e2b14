// A client that uses the installed library's headers and version functions.
#include "tarn/tarn.h"

#include <cstdio>

int main()
{
    i32 status = 0;
    nTARN100::compareVersion(tSSVersion(1, 0, 0, 3, 0), tSSVersion(1, 0, 0, 1, 3624), status,
                             "consumer");
    char text[tSSVersion::kTextCapacity];
    nTARN100::getCurrentVersion(status).toStringInterface(text);
    std::printf("%s %d\n", text, status);
    return status == 0 ? 0 : 1;
}
