// A client that uses the installed library's headers and version functions, and the installed
// simulator's sample patterns.
#include "sim/tSamplePattern.h"
#include "tarn/tarn.h"

#include <cstdio>

int main()
{
    i32 status = 0;
    nTARN100::compareVersion(tSSVersion(1, 0, 0, 3, 0), tSSVersion(1, 0, 0, 1, 3624), status,
                             "consumer");
    char text[tSSVersion::kTextCapacity];
    nTARN100::getCurrentVersion(status).toStringInterface(text);
    // Two records of one i16 channel that hold the counter from sample 5 on: no mismatch, so the
    // search reports the record count.
    i16 records[2];
    for (u64 k = 0; k < 2; ++k)
        records[k] = static_cast<i16>(
            nTARNSIM100::tSamplePattern::counterValue(nTARN100::kDataTypeI16, 5 + k, 0));
    const u64 mismatch = nTARNSIM100::tSamplePattern::findCounterMismatch(
        reinterpret_cast<const u8*>(records), 5, 2, nTARN100::kDataTypeI16, 1);
    std::printf("%s %d %llu\n", text, status, static_cast<unsigned long long>(mismatch));
    return status == 0 && mismatch == 2 ? 0 : 1;
}
