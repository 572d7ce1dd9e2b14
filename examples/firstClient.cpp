// A first client: four channels of the simulated device's counter at 1 kHz, 100 records read.
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "sim/simLibraryName.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/tarn.h"

#include <cstdio>
#include <vector>

using namespace nTARN100;

int main()
{
    tStatus2 status; // every call below does nothing once it holds an error
    tLibraries libraries({nTARNSIM100::kLibraryFileName}, status); // registers their classes
    nGILL100::tTask task(status);

    tBufferInputStreamUserModeSettings stream; // primitive 1, filled by primitive 2
    stream.setRuntimePrimitiveID(1);
    stream.runtimeDispatcherPrimitiveID = 2;
    stream.sampleSizeInBytes = 4 * sizeof(i16); // a record: four i16 channels
    stream.bufferSizeInSamples = 1000;
    stream.continuous = 1;
    stream.sampleRate = 1000.0;                        // the device's rate, for the time stamps
    nTARNSIM100::tSimulatedInputDeviceSettings device; // a counter, 1000 records per second
    device.setRuntimePrimitiveID(2);
    device.rawType = kDataTypeI16;
    device.streamPrimitiveID = 1; // checks that its rate and record match the stream's
    task.addPrimitive(stream, stream.kSupervisorClassName, status);
    task.addPrimitive(device, device.kSupervisorClassName, status);
    task.build(status);
    task.control(kControlArm, nullptr, nullptr, status);
    task.control(kControlStart, nullptr, nullptr, status);

    std::vector<i16> records(100 * 4);
    nFELL100::tArrayWriter<u8> destination(reinterpret_cast<u8*>(records.data()), 100 * 8);
    tStreamAttributes attributes;
    u32 got = 0;
    if (iBufferInputStream* input = inputStreamOf(task, 1, status))
        got = input->readSamples(0, 100, tReadLocation::kReadFromCurrentReadPosition, 0, 5000,
                                 &destination, &attributes, status);
    std::printf("%u records, counter from %d, %.3f ms apart: %s\n", got, records[0],
                attributes.getDT(status).toSeconds() * 1e3, status.toString().c_str());
    task.control(kControlStop, nullptr, nullptr, status);
    return status.isFatal() ? 1 : 0;
}
