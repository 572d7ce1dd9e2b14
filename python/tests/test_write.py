"""Writes to the simulated output device, read back through the counts of what it consumed."""
import time

import numpy as np
import pytest

import tarn
from conftest import output_task


def counter(first, count, channels, dtype):
    values = first + np.arange(count)[:, None] + np.arange(channels)[None, :]
    return values.astype(np.int64).astype(dtype)


def wait_consumed(task, records, seconds=30.0):
    deadline = time.monotonic() + seconds
    while task.output_counts()["consumed"] < records and time.monotonic() < deadline:
        time.sleep(0.01)
    return task.output_counts()


@pytest.mark.parametrize("scaled", [False, True], ids=["raw", "volts"])
def test_a_write_is_consumed_as_written(scaled, no_leftovers):
    total, piece, volts = 40960, 2048, 10.0
    with tarn.Task.from_json(output_task(channels=4, raw_type=3, rate=200000.0),
                             range=volts) as task:
        assert task.channels == 4 and task.dtype == np.int16

        def records(first):
            raw = counter(first, piece, 4, np.int16)
            return raw.astype(np.float64) * volts / 32767.0 if scaled else raw

        # Before the start a write fills the buffer without waiting.
        written = task.write(records(0), timeout=0.0)
        assert written == piece
        task.start()
        while written < total:
            written += task.write(records(written), timeout=30.0)
        counts = wait_consumed(task, total)
        task.stop()
    assert counts["consumed"] >= total
    assert counts["corrupted"] == 0 and counts["missing"] == 0
    assert counts["fresh"] >= total


def test_a_write_takes_only_the_outputs_shape_and_dtype(no_leftovers):
    with tarn.Task.from_json(output_task(channels=4, raw_type=3)) as task:
        with pytest.raises(ValueError):
            task.write(np.zeros((10, 3)))
        with pytest.raises(TypeError):
            task.write(np.zeros((10, 4), dtype=np.int32))
        # A strided view is written as the values it shows.
        wide = np.zeros((10, 8), dtype=np.int16)
        assert task.write(wide[:, ::2], timeout=0.0) == 10
        with pytest.raises(ValueError):
            task.read(1)


def test_a_full_buffer_raises_timeout_while_running(no_leftovers):
    with tarn.Task.from_json(output_task(channels=1, raw_type=3, rate=100.0, buffer=256)) as task:
        task.write(counter(0, 256, 1, np.int16), timeout=0.0)
        task.start()
        with pytest.raises(tarn.Timeout) as raised:
            task.write(counter(256, 256, 1, np.int16), timeout=0.2)
        assert raised.value.code == -200292
