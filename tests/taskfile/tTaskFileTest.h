// What the task file tests share: the libraries loaded, scratch files, and a task's stored form.
#pragma once

#include "cairn/tTask.h"
#include "moss/tStatus2.h"

#include <string>
#include <vector>

namespace nTaskFileTest {

// The stored form of task's primitives, for comparing two tasks byte for byte.
std::vector<u8> storedForm(const nGILL100::tTask& task);
// A file name in a scratch folder of this test program, removed with the folder at exit.
std::string scratchPath(const std::string& name);
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);

} // namespace nTaskFileTest

#include "beck/tFieldTable.h"
#include "beck/tFieldValues.h"

namespace nTaskFileTest {

// The registered classes that have a field table, in registration order, except those whose
// stored form holds lists (the transfer strategy settings): their table describes the form only
// while the lists are empty, so a list count cannot be changed like a field.
std::vector<std::string> classesWithFieldTables();
// values with every field changed from what it is, each field to a value of its own.
std::vector<nBECK100::tFieldValue> changedValues(const std::vector<nBECK100::tFieldValue>& values);

} // namespace nTaskFileTest
