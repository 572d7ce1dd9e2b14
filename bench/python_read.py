#!/usr/bin/env python3
"""Reads of the simulated device through the tarn module into NumPy arrays, against the same
reads made by a C++ loop in the same run.

10^7 samples of 8 i16 channels, scaled to float64 volts, in reads of 4096 samples: each Python
read allocates its array and has the buffered controller fill it in place; the baseline
(tarn._baseline_read) makes the same reads through the same controller in a C++ loop into one
reused buffer. The two sides take turns, in slices, on one task, so that they meet the same
device and the same moments of a busy machine. Two configurations:

- prefilled: a finite acquisition whose buffer holds every sample, read once the device has
  finished: the figures are of the read path alone (the headline ratio);
- free-running: a continuous acquisition whose device produces as fast as the buffer lets it,
  so the reads also wait for the device at times.

Writes JSON with both figures of each configuration and their ratio (the best run of each side).
"""
import argparse
import json
import os
import pathlib
import platform
import sys
import time

WARM_UP_READS = 256
# Each side's samples are read in this many slices, the sides taking turns.
SLICES = 4


def measure_python(task, total, block):
    samples = 0
    begin = time.perf_counter()
    while samples < total:
        data, _, _, _ = task.read(block, timeout=30.0)
        samples += data.shape[0]
    return samples, time.perf_counter() - begin


def prefilled_task(tarn, channels, samples, block):
    """A finished finite acquisition of samples for each side plus the warm-up, all in the
    buffer."""
    # Each slice rounds up to whole reads.
    total = 2 * (samples + (SLICES + 1) * block) + WARM_UP_READS * block
    task = tarn.Task.acquire(channels=channels, rate=1e6, samples=total, pattern="counter",
                             raw_type="i16", buffer=total, free_running=True)
    task.start()
    deadline = time.monotonic() + 120.0
    while task.available() < total and time.monotonic() < deadline:
        time.sleep(0.01)
    return task


def free_running_task(tarn, channels, samples, block, buffer=1 << 18):
    return tarn.Task.acquire(channels=channels, rate=1e6, pattern="counter", raw_type="i16",
                             buffer=buffer, free_running=True)


def run(tarn, make_task, arguments):
    runs = []
    for _ in range(arguments.repetitions):
        with make_task(tarn, arguments.channels, arguments.samples, arguments.block) as task:
            if not task.running:
                task.start()
            # Past the device's start and the first touch of the pages.
            for _ in range(WARM_UP_READS):
                task.read(arguments.block, timeout=30.0)
            python = [0, 0.0]
            cpp = [0, 0.0]
            piece = max(arguments.block, arguments.samples // SLICES)
            while python[0] < arguments.samples or cpp[0] < arguments.samples:
                if python[0] < arguments.samples:
                    samples, seconds = measure_python(task, piece, arguments.block)
                    python[0] += samples
                    python[1] += seconds
                if cpp[0] < arguments.samples:
                    baseline = tarn._baseline_read(task, piece, arguments.block, scaled=True,
                                                   timeout=30.0)
                    cpp[0] += baseline["samples"]
                    cpp[1] += baseline["seconds"]
        runs.append({"python_samples_per_second": python[0] / python[1],
                     "cpp_samples_per_second": cpp[0] / cpp[1]})
    python_best = max(r["python_samples_per_second"] for r in runs)
    cpp_best = max(r["cpp_samples_per_second"] for r in runs)
    return {"runs": runs, "python_samples_per_second": python_best,
            "cpp_samples_per_second": cpp_best, "ratio": python_best / cpp_best}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--module", default="build-bench/python",
                        help="the directory holding the built tarn module")
    parser.add_argument("--out", default="build/bench-results/python_read.json")
    parser.add_argument("--samples", type=int, default=10_000_000, help="per side and run")
    parser.add_argument("--block", type=int, default=4096, help="samples per read")
    parser.add_argument("--channels", type=int, default=8)
    parser.add_argument("--repetitions", type=int, default=3,
                        help="runs of each configuration; the best of each side counts")
    arguments = parser.parse_args()

    sys.path.insert(0, os.fspath(pathlib.Path(arguments.module).resolve()))
    import tarn  # noqa: E402 (from the module directory given)

    configurations = {
        "prefilled": run(tarn, prefilled_task, arguments),
        "free_running": run(tarn, free_running_task, arguments),
    }
    result = {
        "context": {"date": time.strftime("%Y-%m-%dT%H:%M:%S"), "host": platform.node(),
                    "python": platform.python_version(), "tarn": tarn.version()},
        "configuration": {"samples": arguments.samples, "block": arguments.block,
                          "channels": arguments.channels, "raw_type": "i16",
                          "scaled": "float64 volts"},
        "configurations": configurations,
        "ratio": configurations["prefilled"]["ratio"],
    }
    out = pathlib.Path(arguments.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(result, indent=2) + "\n")
    for name, figures in configurations.items():
        print(f"{name}: python {figures['python_samples_per_second']:.4g} samples/s, "
              f"C++ {figures['cpp_samples_per_second']:.4g} samples/s, "
              f"ratio {figures['ratio']:.3f}")
    print(f"results in {out}")


if __name__ == "__main__":
    main()
