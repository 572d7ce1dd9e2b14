"""Each failure raises its exception: a time-out, a cancel from another thread, an overwrite,
a bad task file; and a with block tears down whatever happens in it."""
import gc
import json
import threading
import time

import pytest

import tarn


def test_a_read_that_outlasts_its_timeout_raises_timeout(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=20.0) as task:
        task.start()
        begin = time.monotonic()
        with pytest.raises(tarn.Timeout) as raised:
            task.read(1000, timeout=0.2)
        assert time.monotonic() - begin >= 0.15
        assert raised.value.code == -200284
        assert raised.value.values["read_reference"] is not None


def test_a_cancel_from_another_thread_ends_a_read_without_time_out(no_leftovers):
    with tarn.Task.acquire(channels=2, rate=10.0) as task:
        task.start()
        outcome = {}

        def reader():
            try:
                task.read(1_000_000, timeout=None)
            except tarn.Error as error:
                outcome["error"] = error

        thread = threading.Thread(target=reader)
        thread.start()
        # The read holds no GIL while it waits: this thread runs and cancels it.
        time.sleep(0.2)
        task.cancel()
        thread.join(timeout=30.0)
        assert not thread.is_alive()
        assert outcome["error"].code == -88710
        # Every later read is cancelled too, until the next start.
        with pytest.raises(tarn.Error) as raised:
            task.read(1, timeout=0.0)
        assert raised.value.code == -88710
        task.start()
        assert task.read(1, timeout=10.0)[0].shape == (1, 2)


def test_a_stop_from_another_thread_ends_a_waiting_read(no_leftovers):
    with tarn.Task.acquire(channels=1, rate=10.0) as task:
        task.start()
        errors = []
        thread = threading.Thread(target=lambda: errors.append(
            pytest.raises(tarn.Error, task.read, 1_000_000, timeout=None).value))
        thread.start()
        time.sleep(0.2)
        task.stop()
        thread.join(timeout=30.0)
        assert not thread.is_alive() and errors and errors[0].code == -88710
        assert not task.running


def test_an_overwrite_raises_overwrite_with_the_samples_lost(no_leftovers):
    buffer = 4096
    with tarn.Task.acquire(channels=2, rate=1_000_000.0, pattern="counter", raw_type="i32",
                           buffer=buffer, overwrite=True) as task:
        task.start()
        # The device writes a buffer every 4 ms; nothing is read meanwhile.
        time.sleep(0.2)
        with pytest.raises(tarn.Overwrite) as raised:
            task.read(1000, scaled=False)
        error = raised.value
        assert error.code == -200279
        assert error.first_lost == 0
        # At least the read's own samples; the rest depends on how far the device got.
        assert error.lost >= 1000
        # The next read goes on behind the lost samples, or reports its own overwrite.
        try:
            data, first, _, _ = task.read(100, scaled=False)
        except tarn.Overwrite as again:
            assert again.first_lost >= error.first_lost + error.lost
        else:
            assert first == error.first_lost + error.lost
            assert data[0, 0] == first


def valid_task():
    return json.loads("""{"primitives": [{
        "class": "nTARN100::tBufferInputStreamUserModeSettings",
        "supervisor": "nTARN100::tBufferInputStreamUserModeSupervisor",
        "fields": {"runtimePrimitiveID": 1, "runtimeDispatcherPrimitiveID": 2,
                   "sampleSizeInBytes": 8, "bufferSizeInSamples": 1024, "sampleRate": 1000.0}}, {
        "class": "nTARNSIM100::tSimulatedInputDeviceSettings",
        "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
        "fields": {"runtimePrimitiveID": 2, "streamPrimitiveID": 1, "channelCount": 4,
                   "rawType": 3}}]}""")


def with_change(change):
    task = valid_task()
    change(task)
    return task


@pytest.mark.parametrize(
    "task, code",
    [
        ({"primitives": 3}, -210001),
        (with_change(lambda t: t["primitives"][0].update({"class": "nTARN100::tNothing"})),
         -210002),
        (with_change(lambda t: t["primitives"][1]["fields"].update({"colour": 1})), -210004),
        (with_change(lambda t: t["primitives"][1]["fields"].update({"channelCount": "four"})),
         -210005),
        (with_change(lambda t: t["primitives"][1]["fields"].update({"channelCount": -1})),
         -210006),
        (with_change(lambda t: t["primitives"][0].pop("supervisor")), -210007),
        # Built, but the device refuses a record the stream does not share.
        (with_change(lambda t: t["primitives"][1]["fields"].update({"channelCount": 3})), -50001),
    ],
)
def test_a_bad_task_raises_error_with_its_code(task, code, no_leftovers):
    with pytest.raises(tarn.Error) as raised:
        tarn.Task.from_json(task)
    assert raised.value.code == code


def test_a_bad_task_file_raises_error(tmp_path, no_leftovers):
    broken = tmp_path / "broken.json"
    broken.write_text('{"primitives": [')
    with pytest.raises(tarn.Error) as raised:
        tarn.Task.from_json(broken)
    assert raised.value.code == -210001
    assert "broken.json" in raised.value.message
    with pytest.raises(tarn.Error):
        tarn.Task.from_json(tmp_path / "missing.json")


def test_a_with_block_tears_down_whatever_happens_in_it():
    gc.collect()
    before = tarn.live_references()
    with pytest.raises(ZeroDivisionError):
        with tarn.Task.acquire(channels=2, rate=1000.0) as task:
            task.start()
            raise ZeroDivisionError
    assert task.closed and not task.running
    with pytest.raises(tarn.Error):
        task.read(1)
    del task
    gc.collect()
    assert tarn.live_references() == before


def test_no_leak_over_a_thousand_task_cycles():
    gc.collect()
    assert tarn.live_references() == 0
    for cycle in range(1000):
        with tarn.Task.acquire(channels=2, rate=100000.0, pattern="counter") as task:
            task.start()
            data, first, _, _ = task.read(16, scaled=cycle % 2 == 0)
            assert data.shape == (16, 2)
            task.stop()
        del task
    gc.collect()
    assert tarn.live_references() == 0
