// The tarn Python module: the library's version and classes, tasks that read NumPy arrays from
// input streams and write them to output streams, and the exceptions their failures raise.
#include "baselineRead.h"
#include "tLibrarySession.h"
#include "tPythonTask.h"
#include "tStatusError.h"

#include "moss/iStatusDescription.h"
#include "moss/tStatusDescriptionEntry.h"
#include "moss/tStatusEntryName.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/tDataType.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>

namespace py = pybind11;

namespace {

// The exception classes, created once at import and kept for the life of the process.
PyObject* gError = nullptr;
PyObject* gTimeout = nullptr;
PyObject* gOverwrite = nullptr;

// "kEntrySampleNumber" -> "sample_number"; a number without a name stays a number.
py::object entryKey(u32 number)
{
    const tStatusEntryName* name = tStatusEntryName::find(number);
    if (name == nullptr)
        return py::int_(number);
    std::string text = name->name;
    // Searching backwards from position 0 can match only at the very start, so a "kEntry" further
    // inside a name is left alone.
    if (text.rfind("kEntry", 0) == 0)
        text = text.substr(6);
    std::string key;
    for (char c : text) {
        // Each capital starts a new word, with an underscore before it unless it is the first
        // character: "SampleNumber" becomes "sample_number". Capitals in a row are split one by
        // one, so "ID" would become "i_d". Digits and lower-case letters pass unchanged.
        if (c >= 'A' && c <= 'Z') {
            if (!key.empty())
                key += '_';
            key += static_cast<char>(c - 'A' + 'a');
        } else {
            key += c;
        }
    }
    return py::str(key);
}

// The entry's kind decides which of its value members is read. A kind that matches no case falls
// through the switch and gives None, so the entry's name still reaches the Python caller.
py::object entryValue(const tStatusDescriptionEntry& entry)
{
    switch (entry.valueKind) {
    case tStatusDescriptionEntry::kValueU32:
        return py::int_(entry.u32Value);
    case tStatusDescriptionEntry::kValueU64:
        return py::int_(entry.u64Value);
    case tStatusDescriptionEntry::kValueI32:
        return py::int_(entry.i32Value);
    case tStatusDescriptionEntry::kValueF64:
        return py::float_(entry.f64Value);
    case tStatusDescriptionEntry::kValueU32List:
        return py::cast(entry.listValue);
    case tStatusDescriptionEntry::kValueText:
        return py::str(entry.textValue);
    }
    return py::none();
}

// These three codes become tarn.Timeout. The overwrite code is tested before this in
// raiseStatusError, and every other code is raised as plain tarn.Error, so a code added here
// changes which except clause catches it in client scripts.
bool isTimeout(i32 code)
{
    return code == nTARN100::kStatusReadTimedOut || code == nTARN100::kStatusWriteNoRoomRunning ||
           code == nTARN100::kStatusReadReferenceUnknown;
}

// Sets Python's error indicator and returns normally; it throws nothing for the status itself. The
// caller must then hand control back to pybind11, as the exception translator does, or throw
// py::error_already_set, as the module's initialisation does. It creates Python objects
// throughout, so the GIL must be held.
void raiseStatusError(const tStatusError& error)
{
    const tStatus2& status = error.getStatus();
    PyObject* type = gError;
    if (status.getCode() == nTARN100::kStatusReadOverwritten)
        type = gOverwrite;
    else if (isTimeout(status.getCode()))
        type = gTimeout;
    // Without a description the dict stays empty, so a handler can read the values attribute of
    // any exception raised here without testing for it first.
    py::dict values;
    if (const iStatusDescription* description = status.getDescription()) {
        for (u32 i = 0; i < description->getEntryCount(); ++i) {
            // Entries are stored by key, so when two share a number the later one replaces the
            // earlier in the dict.
            const tStatusDescriptionEntry* entry = description->getEntry(i);
            if (entry != nullptr)
                values[entryKey(entry->number)] = entryValue(*entry);
        }
    }
    // Calling the class with the text makes str(exception) show the rendered status. The class is
    // only borrowed, because the global keeps its own reference to it.
    py::object instance = py::reinterpret_borrow<py::object>(type)(py::str(error.what()));
    instance.attr("code") = status.getCode();
    instance.attr("message") = py::str(error.what());
    instance.attr("values") = values;
    // Only tarn.Overwrite carries these two attributes; on the other classes reading them raises
    // AttributeError.
    if (type == gOverwrite) {
        instance.attr("lost") = error.getLost();
        instance.attr("first_lost") = error.getFirstLost();
    }
    // The indicator takes references of its own, so the local instance may be released on return.
    PyErr_SetObject(type, instance.ptr());
}

// Makes a class and publishes it in the module. The reference returned belongs to the caller,
// which keeps it in a global that is never released; the module holds a separate one, so deleting
// the name from the module does not invalidate the global.
PyObject* newException(py::module_& module, const char* name, const char* doc, PyObject* base)
{
    // Python requires the "module.Class" form here and takes the class's __module__ and __name__
    // from it.
    const std::string qualified = std::string("tarn.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (type == nullptr)
        throw py::error_already_set();
    module.add_object(name, py::handle(type));
    return type;
}

// The NumPy dtype of a raw type.
py::dtype dtypeOf(u32 rawType)
{
    switch (rawType) {
    case nTARN100::kDataTypeU8:
        return py::dtype::of<u8>();
    case nTARN100::kDataTypeI8:
        return py::dtype::of<i8>();
    case nTARN100::kDataTypeU16:
        return py::dtype::of<u16>();
    case nTARN100::kDataTypeI16:
        return py::dtype::of<i16>();
    case nTARN100::kDataTypeU32:
        return py::dtype::of<u32>();
    case nTARN100::kDataTypeI32:
        return py::dtype::of<i32>();
    case nTARN100::kDataTypeF32:
        return py::dtype::of<f32>();
    // Any raw type without a case above is treated as float64, so a new type needs its own case or
    // its records would be laid out with 8 bytes per value.
    default:
        return py::dtype::of<f64>();
    }
}

// None means no limit and is passed on as infinity. Anything else must convert to a float, or the
// cast throws before a read or write begins.
f64 timeoutSeconds(const py::object& timeout)
{
    if (timeout.is_none())
        return std::numeric_limits<f64>::infinity();
    return timeout.cast<f64>();
}

// Guards the narrowing to the u32 that the task's read and write take: without it 4294967296 would
// wrap to 0. The sign is tested first, so the conversion to u64 only ever sees non-negative
// counts.
u32 sampleCount(py::ssize_t count)
{
    if (count < 0 || static_cast<u64>(count) > 0xFFFFFFFFull)
        throw py::value_error("the sample count must lie within 0 to 4294967295");
    return static_cast<u32>(count);
}

std::unique_ptr<tPythonTask> fromJson(const py::object& source, f64 range)
{
    // A dict is the task itself; anything else names a task file (JSON or binary).
    if (py::isinstance<py::dict>(source)) {
        // Serialising calls into Python and so has to finish while the GIL is held. The result is
        // copied into a C++ string, which the build below can use without it.
        const std::string text =
            py::module_::import("json").attr("dumps")(source).cast<std::string>();
        // Other Python threads can run while the task is built. The GIL is taken again when this
        // object goes out of scope, also when a tStatusError unwinds through it, so the result or
        // the exception is converted with the GIL held.
        py::gil_scoped_release release;
        return tPythonTask::fromJson(text, "<dict>", range);
    }
    // os.fspath accepts strings and path objects alike and raises TypeError for anything else,
    // such as a number.
    const std::string path = py::module_::import("os").attr("fspath")(source).cast<std::string>();
    py::gil_scoped_release release;
    return tPythonTask::fromFile(path, range);
}

py::tuple readArray(tPythonTask& task, py::ssize_t count, const py::object& timeout, bool scaled)
{
    // Count, time-out and stream are checked before the array is made, so a bad argument costs no
    // allocation.
    const u32 n = sampleCount(count);
    const f64 seconds = timeoutSeconds(timeout);
    if (!task.hasInput())
        throw py::value_error("the task has no buffered input stream");
    const u32 channels = task.getInputChannelCount();
    // The array is allocated once and filled by the read in place.
    py::array data(scaled ? py::dtype::of<f64>() : dtypeOf(task.getInputRawType()),
                   {static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(channels)});
    // The pointer is fetched while the GIL is held; during the read only this plain memory is
    // touched. The local array object keeps it alive until the read is over.
    void* destination = data.mutable_data();
    tPythonTask::tReadInfo info;
    {
        // A read may wait for its whole time-out. Releasing the GIL lets another Python thread run
        // meanwhile, which is what makes it possible to call cancel() or stop() on a waiting read.
        py::gil_scoped_release release;
        info = task.read(n, seconds, scaled, destination);
    }
    // A short read leaves the rows behind count unfilled, so they are cut off: with n 100 and
    // count 60 the caller gets a view of rows 0 to 59. The view copies nothing and keeps the full
    // allocation alive.
    if (info.count < n)
        data = data[py::slice(0, info.count, 1)];
    return py::make_tuple(data, info.firstSample, info.t0, info.dt);
}

py::ssize_t writeArray(tPythonTask& task, const py::array& array, const py::object& timeout)
{
    const f64 seconds = timeoutSeconds(timeout);
    if (!task.hasOutput())
        throw py::value_error("the task has no buffered output stream");
    const u32 channels = task.getOutputChannelCount();
    // Dtypes are compared by identity below, which works because NumPy keeps one object for each
    // built-in type in native byte order. A byte-swapped array therefore matches neither float64
    // nor the raw type and is refused.
    const py::dtype raw = dtypeOf(task.getOutputRawType());
    // float64 is scaled (volts) unless the records themselves are float64.
    const bool scaled = !raw.is(py::dtype::of<f64>()) && array.dtype().is(py::dtype::of<f64>());
    // With i16 records, a float64 array is written scaled, an int16 array as it is, and a float32
    // array raises TypeError. With float64 records, a float64 array counts as raw.
    if (!scaled && !array.dtype().is(raw))
        throw py::type_error("write takes float64 volts or the output's raw dtype " +
                             raw.attr("name").cast<std::string>());
    // The number of dimensions is tested first because asking a one-dimensional array for shape(1)
    // would itself throw. Even a single channel needs the shape (n, 1).
    if (array.ndim() != 2 || array.shape(1) != static_cast<py::ssize_t>(channels))
        throw py::value_error("write takes an array of shape (n, " + std::to_string(channels) +
                              ")");
    // A C-contiguous array is written from its own memory; any other is made one first.
    py::array contiguous = py::array::ensure(array, py::array::c_style);
    const u32 n = sampleCount(contiguous.shape(0));
    // Taken from the contiguous array, not from the argument, which may have strides. The local
    // object holds its memory through the write.
    const void* source = contiguous.data();
    u32 written = 0;
    {
        py::gil_scoped_release release;
        written = task.write(n, seconds, scaled, source);
    }
    return written;
}

} // namespace

PYBIND11_MODULE(tarn, module)
{
    module.doc() = "Measurement tasks of the tarn runtime: read and write NumPy arrays.";

    // The order of the set-up matters: the base class comes first, then the two classes derived
    // from it, then the translator, and last the library session, whose failure is already
    // reported through these classes.
    gError = newException(module, "Error",
                          "A tarn operation failed. code: the status code; message: the rendered "
                          "status; values: the values attached to it, by name.",
                          PyExc_Exception);
    // Derived from tarn.Error, as is Overwrite, so a script that catches tarn.Error catches all
    // three.
    gTimeout = newException(module, "Timeout",
                            "The samples (or the room to write) did not come within the time-out.",
                            gError);
    gOverwrite = newException(module, "Overwrite",
                              "Samples were overwritten before they were read. lost: how many; "
                              "first_lost: the number of the first. The next read goes on "
                              "behind them.",
                              gError);
    // Runs when a C++ exception leaves a bound function. Rethrowing lets the catch clause select
    // by type; an exception that is not a tStatusError leaves the lambda again, and pybind11
    // offers it to its other translators.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer)
                std::rethrow_exception(pointer);
        } catch (const tStatusError& error) {
            raiseStatusError(error);
        }
    });

    // Asking for the session here makes a failure end the import instead of the first call.
    try {
        tLibrarySession::get();
    } catch (const tStatusError& error) {
        // The translator serves calls of bound functions, not the module's initialisation, so the
        // indicator is set by hand and error_already_set then carries it out.
        raiseStatusError(error);
        throw py::error_already_set();
    }

    module.def(
        "version", [] { return tLibrarySession::get().getVersion(); },
        "The library's current version, such as '1.0.0'.");
    module.def(
        "oldest_compatible_version",
        [] { return tLibrarySession::get().getOldestCompatibleVersion(); },
        "The oldest library version whose clients this one still serves.");
    module.def(
        "classes",
        [] {
            // A Python dict keeps its insertion order, and this is what preserves the order of
            // getClasses().
            py::dict classes;
            for (const auto& entry : tLibrarySession::get().getClasses())
                classes[py::str(entry.name)] = entry.creatable;
            return classes;
        },
        "The registered class names, in registration order, each mapped to whether the broker "
        "can create it.");
    module.def(
        "live_references", [] { return tLibrarySession::get().getLiveReferenceCount(); },
        "The references alive on the component libraries' classes: one per broker object and "
        "per class value a task holds. 0 when no task is alive.");

    // No constructor is bound, so Python obtains a task only from the static from_json and
    // acquire. Both return a unique_ptr, whose ownership passes to the Python object.
    py::class_<tPythonTask>(module, "Task",
                            "A built task. Start it, read (or write) it, stop it; close() or a "
                            "with block tears it down.")
        .def_static("from_json", &fromJson, py::arg("source"), py::arg("range") = 10.0,
                    "Builds the task of a task file (a path, JSON or binary) or of a dict in the "
                    "task file's JSON form. range: volts at the raw type's full scale for scaled "
                    "reads and writes.")
        .def_static(
            "acquire",
            [](u32 channels, f64 rate, const py::object& samples, const std::string& pattern,
               f64 range, const std::string& rawType, f64 amplitude, f64 frequency, u32 buffer,
               bool overwrite, bool freeRunning) {
                tPythonTask::tAcquireOptions options;
                options.channels = channels;
                options.rate = rate;
                // In the options 0 stands for a continuous acquisition, the meaning None has in
                // Python.
                options.samples = samples.is_none() ? 0 : samples.cast<u64>();
                // An explicit 0 is refused, as it would otherwise silently turn into a continuous
                // acquisition.
                if (!samples.is_none() && options.samples == 0)
                    throw py::value_error("samples: a finite acquisition takes at least one; "
                                          "None is continuous");
                options.pattern = pattern;
                options.range = range;
                options.rawType = rawType;
                options.amplitude = amplitude;
                options.frequency = frequency;
                options.bufferSamples = buffer;
                options.overwrite = overwrite;
                options.freeRunning = freeRunning;
                // By now every argument has been converted into a C++ value, so building the task
                // needs no Python object.
                py::gil_scoped_release release;
                return tPythonTask::acquire(options);
            },
            py::arg("channels") = 4, py::arg("rate") = 1000.0, py::arg("samples") = py::none(),
            py::arg("pattern") = "sine", py::arg("range") = 10.0, py::arg("raw_type") = "i16",
            py::arg("amplitude") = 0.5, py::arg("frequency") = 10.0, py::arg("buffer") = 0,
            py::arg("overwrite") = false, py::arg("free_running") = false,
            "Builds an acquisition from the simulated input device: channels of raw_type at rate "
            "samples per second, samples of them (None: continuous), in a pattern (counter, "
            "sine, square or noise). range: volts at full scale; buffer: samples the stream "
            "holds (0: chosen); overwrite: the device may overwrite unread samples; "
            "free_running: it produces as fast as the buffer lets it.")
        .def(
            "start", [](tPythonTask& task) { task.start(); },
            py::call_guard<py::gil_scoped_release>(),
            "Arms and starts the task (again after a stop or a cancel).")
        .def(
            "stop", [](tPythonTask& task) { task.stop(); },
            py::call_guard<py::gil_scoped_release>(),
            "Stops the task; a read waiting on another thread is cancelled first.")
        .def(
            "close", [](tPythonTask& task) { task.close(); },
            py::call_guard<py::gil_scoped_release>(),
            "Stops and tears the task down; it cannot be used afterwards.")
        .def(
            "cancel", [](tPythonTask& task) { task.cancel(); },
            py::call_guard<py::gil_scoped_release>(),
            "Ends a read or write that waits on any thread (tarn.Error, code -88710) and every "
            "later one until the next start.")
        .def(
            "available", [](tPythonTask& task) { return task.available(); },
            py::call_guard<py::gil_scoped_release>(),
            "Input: the samples a read could deliver now. Output: the room a write could fill "
            "now.")
        .def("read", &readArray, py::arg("n"), py::arg("timeout") = 10.0, py::arg("scaled") = true,
             "Reads n samples: (data, first_sample, t0, dt). data has shape (n, channels), "
             "float64 volts, or the raw dtype with scaled=False; first_sample is the number of "
             "its first sample, t0 that sample's time and dt the sample period, in seconds. "
             "timeout in seconds (None: none). Raises tarn.Timeout, tarn.Overwrite or "
             "tarn.Error.")
        .def("write", &writeArray, py::arg("array"), py::arg("timeout") = 10.0,
             "Writes an array of shape (n, channels): float64 volts, or the output's raw dtype. "
             "Returns the samples written. Before the start it fills the buffer without "
             "waiting.")
        .def(
            "output_counts",
            [](tPythonTask& task) {
                // One call fetches all the counts together, and the dict is then filled from that
                // copy. Unlike in start or stop, the GIL stays held here.
                const tPythonTask::tOutputCounts counts = task.getOutputCounts();
                py::dict result;
                result["consumed"] = counts.consumed;
                result["fresh"] = counts.fresh;
                result["regenerated"] = counts.regenerated;
                result["missing"] = counts.missing;
                result["corrupted"] = counts.corrupted;
                return result;
            },
            "What the simulated output device consumed: records in all, fresh (as written), "
            "regenerated, missing and corrupted.")
        .def_property_readonly(
            "channels",
            [](const tPythonTask& task) {
                // A task with both streams reports its input, and dtype below decides the same
                // way, so the two describe the same stream.
                return task.hasInput() ? task.getInputChannelCount() : task.getOutputChannelCount();
            },
            "Values per sample of the input stream (of the output stream when there is none).")
        .def_property_readonly(
            "dtype",
            [](const tPythonTask& task) {
                return dtypeOf(task.hasInput() ? task.getInputRawType() : task.getOutputRawType());
            },
            "The raw dtype of the input stream's values (the output's when there is none).")
        .def_property_readonly("rate", &tPythonTask::getSampleRate,
                               "The input stream's sample rate, samples per second.")
        .def_property_readonly("range", &tPythonTask::getRange,
                               "Volts at the raw type's full scale.")
        .def_property_readonly("running", &tPythonTask::isRunning,
                               "Whether the task was started and not stopped since.")
        .def_property_readonly("closed", &tPythonTask::isClosed, "Whether the task was torn down.")
        .def(
            "__enter__", [](py::object self) { return self; }, "Returns the task.")
        .def(
            "__exit__",
            [](tPythonTask& task, const py::object& type, const py::object&, const py::object&) {
                // Stays released for the whole body. That is allowed because is_none() only
                // compares a pointer and changes no reference count.
                py::gil_scoped_release release;
                try {
                    task.close();
                } catch (const tStatusError&) {
                    // The block's own exception says more than a teardown that followed it.
                    if (type.is_none())
                        throw;
                }
                // False tells Python to let the block's own exception continue; true would swallow
                // it.
                return false;
            },
            "Tears the task down, whatever happened in the block.");

    module.def(
        "_baseline_read",
        [](tPythonTask& task, u64 total, u32 block, bool scaled, const py::object& timeout) {
            // A block of 0 asks for no samples, so the loop in baselineRead could not advance
            // towards its total. A total of 0 is fine: it makes no read and gives 0 samples.
            if (block == 0)
                throw py::value_error("block: at least one sample per read");
            if (!task.hasInput())
                throw py::value_error("the task has no buffered input stream");
            const f64 seconds = timeoutSeconds(timeout);
            tBaselineResult result;
            {
                // Released once around the entire loop, whereas readArray releases and retakes it
                // for each read, so the baseline's time contains no hand-over of the GIL between
                // reads.
                py::gil_scoped_release release;
                result = baselineRead(task, total, block, scaled, seconds);
            }
            py::dict figures;
            figures["samples"] = result.samples;
            figures["seconds"] = result.seconds;
            return figures;
        },
        py::arg("task"), py::arg("total"), py::arg("block"), py::arg("scaled") = true,
        py::arg("timeout") = 10.0,
        "The benchmark's C++ baseline: reads total samples of a started task in blocks of block "
        "samples in a C++ loop into one reused buffer, the reads the module makes for Python. "
        "Returns {'samples': ..., 'seconds': ...}.");
}
