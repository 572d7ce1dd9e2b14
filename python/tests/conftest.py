"""Shared pieces of the binding's tests: the repository's paths and an output task."""
import gc
import pathlib

import pytest

import tarn

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE_TASKS = REPOSITORY / "examples" / "tasks"


def output_task(channels=4, raw_type=3, rate=20000.0, buffer=4096, pattern=0):
    """The JSON form of a buffered output stream drained by the simulated output device, which
    checks every record it consumes against its pattern (the counter by default)."""
    width = {0: 1, 1: 1, 2: 2, 3: 2, 4: 4, 5: 4, 8: 4, 9: 8}[raw_type]
    return {
        "primitives": [
            {
                "class": "nTARN100::tBufferOutputStreamUserModeSettings",
                "supervisor": "nTARN100::tBufferOutputStreamUserModeSupervisor",
                "fields": {
                    "runtimePrimitiveID": 1,
                    "runtimeDispatcherPrimitiveID": 2,
                    "sampleSizeInBytes": channels * width,
                    "bufferSizeInSamples": buffer,
                },
            },
            {
                "class": "nTARNSIM100::tSimulatedOutputDeviceSettings",
                "supervisor": "nTARNSIM100::tSimulatedOutputDeviceSupervisor",
                "fields": {
                    "runtimePrimitiveID": 2,
                    "streamPrimitiveID": 1,
                    "channelCount": channels,
                    "rawType": raw_type,
                    "pattern": pattern,
                    "sampleRate": rate,
                    "verifyRecords": 1,
                },
            },
        ]
    }


@pytest.fixture
def no_leftovers():
    """Checks that a test leaves no broker object or class reference alive behind it."""
    gc.collect()
    before = tarn.live_references()
    yield
    gc.collect()
    assert tarn.live_references() == before
