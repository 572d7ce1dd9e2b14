"""Measurement tasks of the tarn runtime: read and write NumPy arrays."""
import os
from types import TracebackType
from typing import Any, Literal, Optional, Union

import numpy as np
import numpy.typing as npt

class Error(Exception):
    """A tarn operation failed."""

    code: int
    """The status code (negative)."""
    message: str
    """The rendered status: code, message, origin and attached values."""
    values: dict[Union[str, int], Any]
    """The values attached to the status, by name ("class", "field", "read_reference", ...)."""

class Timeout(Error):
    """The samples (or the room to write) did not come within the time-out."""

class Overwrite(Error):
    """Samples were overwritten before they were read; the next read goes on behind them."""

    lost: int
    """How many samples were lost, this read's own included."""
    first_lost: int
    """The number of the first sample lost."""

def version() -> str:
    """The library's current version, such as '1.0.0'."""

def oldest_compatible_version() -> str:
    """The oldest library version whose clients this one still serves."""

def classes() -> dict[str, bool]:
    """The registered class names, in registration order, each mapped to whether the broker
    can create it."""

def live_references() -> int:
    """The references alive on the component libraries' classes: one per broker object and per
    class value a task holds. 0 when no task is alive."""

def _baseline_read(task: Task, total: int, block: int, scaled: bool = True,
                   timeout: Optional[float] = 10.0) -> dict[str, float]:
    """The benchmark's C++ baseline: reads total samples of a started task in blocks of block
    samples in a C++ loop into one reused buffer. Returns {'samples': ..., 'seconds': ...}."""

class Task:
    """A built task. Start it, read (or write) it, stop it; close() or a with block tears it
    down."""

    @staticmethod
    def from_json(source: Union[str, os.PathLike[str], dict[str, Any]],
                  range: float = 10.0) -> Task:
        """Builds the task of a task file (a path, JSON or binary) or of a dict in the task
        file's JSON form. range: volts at the raw type's full scale for scaled reads and
        writes."""

    @staticmethod
    def acquire(channels: int = 4, rate: float = 1000.0, samples: Optional[int] = None,
                pattern: Literal["counter", "sine", "square", "noise"] = "sine",
                range: float = 10.0,
                raw_type: Literal["u8", "i8", "u16", "i16", "u32", "i32", "f32", "f64"] = "i16",
                amplitude: float = 0.5, frequency: float = 10.0, buffer: int = 0,
                overwrite: bool = False, free_running: bool = False) -> Task:
        """Builds an acquisition from the simulated input device: channels of raw_type at rate
        samples per second, samples of them (None: continuous), in a pattern. range: volts at
        full scale; buffer: samples the stream holds (0: chosen); overwrite: the device may
        overwrite unread samples; free_running: it produces as fast as the buffer lets it."""

    def start(self) -> None:
        """Arms and starts the task (again after a stop or a cancel)."""

    def stop(self) -> None:
        """Stops the task; a read waiting on another thread is cancelled first."""

    def close(self) -> None:
        """Stops and tears the task down; it cannot be used afterwards."""

    def cancel(self) -> None:
        """Ends a read or write that waits on any thread (tarn.Error, code -88710) and every
        later one until the next start."""

    def available(self) -> int:
        """Input: the samples a read could deliver now. Output: the room a write could fill
        now."""

    def read(self, n: int, timeout: Optional[float] = 10.0,
             scaled: bool = True) -> tuple[npt.NDArray[Any], int, float, float]:
        """Reads n samples: (data, first_sample, t0, dt). data has shape (n, channels), float64
        volts, or the raw dtype with scaled=False; first_sample is the number of its first
        sample, t0 that sample's time and dt the sample period, in seconds. timeout in seconds
        (None: none). Raises Timeout, Overwrite or Error."""

    def write(self, array: npt.NDArray[Any], timeout: Optional[float] = 10.0) -> int:
        """Writes an array of shape (n, channels): float64 volts, or the output's raw dtype.
        Returns the samples written. Before the start it fills the buffer without waiting."""

    def output_counts(self) -> dict[str, int]:
        """What the simulated output device consumed: records in all ("consumed"), "fresh" (as
        written), "regenerated", "missing" and "corrupted"."""

    @property
    def channels(self) -> int:
        """Values per sample of the input stream (of the output stream when there is none)."""

    @property
    def dtype(self) -> np.dtype[Any]:
        """The raw dtype of the input stream's values (the output's when there is none)."""

    @property
    def rate(self) -> float:
        """The input stream's sample rate, samples per second."""

    @property
    def range(self) -> float:
        """Volts at the raw type's full scale."""

    @property
    def running(self) -> bool:
        """Whether the task was started and not stopped since."""

    @property
    def closed(self) -> bool:
        """Whether the task was torn down."""

    def __enter__(self) -> Task:
        """Returns the task."""

    def __exit__(self, type: Optional[type[BaseException]], value: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> bool:
        """Tears the task down, whatever happened in the block."""
