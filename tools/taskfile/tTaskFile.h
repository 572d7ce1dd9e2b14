// Task files: a task's primitives stored as JSON or in the binary stored form, read back into a
// task and converted from one form to the other.
#pragma once

#include "moss/tStatus2.h"

#include <string>

namespace nGILL100 {
class tTask;
} // namespace nGILL100

// The JSON form of a task is an object with one member, "primitives": a list whose entries each
// name the settings class ("class"), the supervisor class that serves them ("supervisor") and
// the settings' fields ("fields"), by the names of the class's field table:
//
//   {"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
//                    "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
//                    "fields": {"runtimePrimitiveID": 2, "channelCount": 4}}]}
//
// A field left out keeps the value a new object of its class has; a written file lists every
// field in stored order. Integers are JSON integers within their type's range; floating-point
// values are JSON numbers, or the strings "inf", "-inf", "nan", or "nan:0x" and the IEEE bits in
// hex for a NaN other than the plain quiet one, so that every stored value comes back exactly.
// The binary form is the task's stored form (tTask::writePrimitives) in an object stream file.
//
// Every function reports what went wrong in message, naming the file, the primitive (its place
// in the list and its class) and the field where one is concerned, and sets the status to the
// code; the task is left unchanged after an error. The settings classes must be registered (their
// libraries loaded).
class tTaskFile
{
public:
    enum class tFormat { kJson, kBinary };

    // kJson for a path ending in ".json", kBinary otherwise.
    static tFormat formatOfPath(const std::string& path);

    // Appends the primitives of the file at path to task, in either form: a file that starts as
    // an object stream is read as the binary form, any other as JSON.
    static void load(const std::string& path, nGILL100::tTask& task, std::string& message,
                     tStatus2& status);
    // Writes task's primitives to path in the given form, replacing the file only when the whole
    // form could be made.
    static void save(const std::string& path, const nGILL100::tTask& task, tFormat format,
                     std::string& message, tStatus2& status);

    // Appends the primitives of a JSON task to task; sourceName names the text in messages.
    static void fromJson(const std::string& text, const std::string& sourceName,
                         nGILL100::tTask& task, std::string& message, tStatus2& status);
    // The JSON form of task's primitives, indented, ending with a newline; empty after an error.
    // sourceName names the task in messages.
    static std::string toJson(const nGILL100::tTask& task, const std::string& sourceName,
                              std::string& message, tStatus2& status);

    // JSON task files deeper than this (objects and lists within each other) are refused before
    // they are parsed; a task needs three levels.
    static constexpr unsigned kMaximumDepth = 16;
};
