"""Reads from the simulated input device: the counter intact, raw dtypes, scaled values."""
import json
import time

import numpy as np
import pytest

import tarn
from conftest import EXAMPLE_TASKS

RAW_TYPES = {
    "u8": np.uint8, "i8": np.int8, "u16": np.uint16, "i16": np.int16,
    "u32": np.uint32, "i32": np.int32, "f32": np.float32, "f64": np.float64,
}


def counter(first, count, channels, dtype):
    """Channel c of sample n holds n + c, truncated to the raw type."""
    values = first + np.arange(count)[:, None] + np.arange(channels)[None, :]
    return values.astype(np.int64).astype(dtype)


def test_an_acquisition_delivers_the_counter_intact_and_in_order(no_leftovers):
    with tarn.Task.acquire(channels=8, rate=200000.0, pattern="counter", raw_type="i32") as task:
        task.start()
        expected_first = 0
        for _ in range(5):
            data, first, t0, dt = task.read(4096, scaled=False)
            assert data.shape == (4096, 8) and data.dtype == np.int32
            assert data.flags.c_contiguous and data.flags.owndata
            assert first == expected_first
            np.testing.assert_array_equal(data, counter(first, 4096, 8, np.int32))
            assert dt == pytest.approx(1.0 / 200000.0)
            assert t0 > 0.0
            expected_first += 4096


def test_a_finite_acquisition_delivers_its_samples_then_reports_the_end(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=50000.0, samples=3000, pattern="counter") as task:
        task.start()
        data, first, _, _ = task.read(3000, scaled=False)
        np.testing.assert_array_equal(data, counter(0, 3000, 2, np.int16))
        with pytest.raises(tarn.Error) as raised:
            task.read(10, timeout=5.0)
        assert raised.value.code == -200278  # beyond the finished acquisition


@pytest.mark.parametrize("raw_type", sorted(RAW_TYPES))
def test_raw_reads_have_the_raw_dtype(raw_type, no_leftovers):
    dtype = RAW_TYPES[raw_type]
    with tarn.Task.acquire(channels=3, rate=100000.0, pattern="counter",
                           raw_type=raw_type) as task:
        task.start()
        # Past 256 so that the 8-bit counters wrap.
        data, first, _, _ = task.read(700, scaled=False)
        assert data.dtype == dtype and data.shape == (700, 3)
        assert task.dtype == np.dtype(dtype)
        np.testing.assert_array_equal(data, counter(first, 700, 3, dtype))


def full_scale(raw_type, volts):
    """The line from raw values to volts: full scale of the type at the range, unsigned types
    centred on half their largest value."""
    info = np.iinfo(RAW_TYPES[raw_type])
    if info.min == 0:
        half = info.max / 2.0
        return volts / half, -volts
    return volts / info.max, 0.0


@pytest.mark.parametrize("raw_type", ["u8", "i8", "u16", "i16", "u32", "i32"])
def test_scaled_values_follow_the_linear_formula(raw_type, no_leftovers):
    volts = 5.0
    m, b = full_scale(raw_type, volts)
    with tarn.Task.acquire(channels=4, rate=100000.0, pattern="counter", raw_type=raw_type,
                           range=volts) as task:
        task.start()
        data, first, _, _ = task.read(1000)
        assert data.dtype == np.float64 and data.shape == (1000, 4)
        raw = counter(first, 1000, 4, RAW_TYPES[raw_type]).astype(np.float64)
        np.testing.assert_allclose(data, raw * m + b, rtol=0, atol=1e-12 * volts)


def test_a_sine_stays_within_its_amplitude(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=20000.0, pattern="sine", amplitude=0.8,
                           frequency=50.0, range=10.0) as task:
        task.start()
        data, _, _, _ = task.read(2000)
        # 0.8 of full scale rounded to the nearest raw value.
        assert np.all(np.abs(data) <= 8.0 + 10.0 / 32767)
        assert data.max() > 7.9 and data.min() < -7.9


def test_a_read_of_nothing_gives_an_empty_array(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=1000.0) as task:
        task.start()
        data, _, _, _ = task.read(0)
        assert data.shape == (0, 2)


def test_a_task_file_by_path_and_by_dict(tmp_path, no_leftovers):
    with tarn.Task.from_json(EXAMPLE_TASKS / "continuous.json") as task:
        assert task.channels == 4 and task.dtype == np.int16 and task.rate == 2000.0
        task.start()
        data, first, _, _ = task.read(100, scaled=False)
        np.testing.assert_array_equal(data, counter(first, 100, 4, np.int16))
    described = json.loads((EXAMPLE_TASKS / "continuous.json").read_text())
    with tarn.Task.from_json(described) as task:
        task.start()
        assert task.read(10)[0].shape == (10, 4)


@pytest.mark.parametrize("scaled", [False, True], ids=["raw", "volts"])
def test_reads_that_wrap_around_the_ring_keep_the_counter_whole(scaled, no_leftovers):
    # 700 of 1000: most reads come in two windows, one at the end of the ring, one at its start.
    m, b = full_scale("i16", 10.0)
    with tarn.Task.acquire(channels=3, rate=20000.0, pattern="counter", raw_type="i16",
                           buffer=1000) as task:
        task.start()
        expected_first = 0
        for _ in range(8):
            data, first, _, _ = task.read(700, scaled=scaled)
            assert first == expected_first
            raw = counter(first, 700, 3, np.int16)
            if scaled:
                np.testing.assert_allclose(data, raw.astype(np.float64) * m + b, rtol=0,
                                           atol=1e-12)
            else:
                np.testing.assert_array_equal(data, raw)
            expected_first += 700


def test_available_counts_what_a_read_could_take_now(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=100000.0, pattern="counter") as task:
        assert task.available() == 0
        task.start()
        task.read(1000, scaled=False)
        deadline = time.monotonic() + 30.0
        while task.available() < 500 and time.monotonic() < deadline:
            time.sleep(0.01)
        waiting = task.available()
        assert waiting >= 500
        data, first, _, _ = task.read(waiting, timeout=0.0, scaled=False)
        assert first == 1000 and data.shape == (waiting, 2)
