#!/usr/bin/env python3
"""Reads of the simulated device through the tarn module into NumPy arrays, against the same
reads made by a C++ loop in the same run.

10^7 samples of 8 i16 channels, scaled to float64 volts, in reads of 4096 samples: each Python
read allocates its array and has the read fill it in place; the baseline reads into one reused
buffer through the same controller. The device runs free, as fast as the buffer lets it, so both
measure the read path rather than a sample rate. Writes JSON with both figures and their ratio.
"""
import argparse
import json
import os
import pathlib
import platform
import sys
import time

WARM_UP_READS = 64


def measure_python(tarn, task, total, block):
    samples = 0
    begin = time.perf_counter()
    while samples < total:
        data, _, _, _ = task.read(block, timeout=30.0)
        samples += data.shape[0]
    return samples, time.perf_counter() - begin


def new_task(tarn, channels, buffer, block):
    """A started free-running acquisition, past its first reads (the device's start, the first
    touch of the buffer's pages), which neither figure should count."""
    task = tarn.Task.acquire(channels=channels, rate=1e6, pattern="counter", raw_type="i16",
                             buffer=buffer, free_running=True)
    task.start()
    for _ in range(WARM_UP_READS):
        task.read(block, timeout=30.0)
    return task


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--module", default="build-bench/python",
                        help="the directory holding the built tarn module")
    parser.add_argument("--out", default="build/bench-results/python_read.json")
    parser.add_argument("--samples", type=int, default=10_000_000)
    parser.add_argument("--block", type=int, default=4096)
    parser.add_argument("--channels", type=int, default=8)
    parser.add_argument("--buffer", type=int, default=1 << 18, help="stream buffer, samples")
    parser.add_argument("--repetitions", type=int, default=3,
                        help="runs of each; the best of them counts")
    arguments = parser.parse_args()

    sys.path.insert(0, os.fspath(pathlib.Path(arguments.module).resolve()))
    import tarn  # noqa: E402 (from the module directory given)

    runs = []
    for _ in range(arguments.repetitions):
        # Alternate the two so that a busy moment of the machine hits both alike.
        with new_task(tarn, arguments.channels, arguments.buffer, arguments.block) as task:
            python_samples, python_seconds = measure_python(tarn, task, arguments.samples,
                                                            arguments.block)
        with new_task(tarn, arguments.channels, arguments.buffer, arguments.block) as task:
            baseline = tarn._baseline_read(task, arguments.samples, arguments.block,
                                           scaled=True, timeout=30.0)
        runs.append({
            "python_samples_per_second": python_samples / python_seconds,
            "cpp_samples_per_second": baseline["samples"] / baseline["seconds"],
        })

    python_best = max(run["python_samples_per_second"] for run in runs)
    cpp_best = max(run["cpp_samples_per_second"] for run in runs)
    result = {
        "context": {
            "date": time.strftime("%Y-%m-%dT%H:%M:%S"),
            "host": platform.node(),
            "python": platform.python_version(),
            "tarn": tarn.version(),
        },
        "configuration": {
            "samples": arguments.samples,
            "block": arguments.block,
            "channels": arguments.channels,
            "raw_type": "i16",
            "scaled": "float64 volts",
            "buffer": arguments.buffer,
        },
        "runs": runs,
        "python_samples_per_second": python_best,
        "cpp_samples_per_second": cpp_best,
        "ratio": python_best / cpp_best,
    }
    out = pathlib.Path(arguments.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(result, indent=2) + "\n")
    print(f"python: {python_best:.4g} samples/s, C++: {cpp_best:.4g} samples/s, "
          f"ratio {python_best / cpp_best:.3f}; results in {out}")


if __name__ == "__main__":
    main()
