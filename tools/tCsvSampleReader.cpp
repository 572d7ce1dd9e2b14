/*
 * Turns CSV text into a flat array of numbers, row after row, with the header's names and each
 * row's line number kept beside it. Reading a path loads the whole file into memory and hands the
 * text to the parser, which splits lines at commas, trims the fields and converts them. The first
 * line that isn't blank becomes the header, and later rows must match its width. Parsing stops at
 * the first fault and leaves the rows before it stored, so the contents count only after a true
 * result.
 */
#include "tCsvSampleReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // At the last field comma is npos, and npos - start still covers all that remains, so
        // substr takes the rest. "1," gives "1" and an empty field.
        fields.push_back(trimmed(line.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// A finite number taking the whole field.
bool numberOf(const std::string& field, f64& value)
{
    if (field.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    // strtod stops at the first character it can't use, so "1.5x" ends short of the field and
    // fails. isfinite refuses "inf" and "nan", which strtod accepts.
    return end == field.c_str() + field.size() && errno != ERANGE && std::isfinite(value);
}

} // namespace

bool tCsvSampleReader::read(const std::string& path, std::string& why, bool& fileError)
{
    fileError = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fileError = true;
        why = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        fileError = true;
        why = path + ": could not be read";
        return false;
    }
    return parse(text.str(), path, why);
}

bool tCsvSampleReader::parse(const std::string& text, const std::string& name, std::string& why)
{
    _columns.clear();
    _values.clear();
    _lines.clear();
    std::istringstream in(text);
    u64 lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so messages give the file's own line numbers.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (trimmed(line).empty())
            continue;
        std::vector<std::string> fields = fieldsOf(line);
        const std::string where = name + ": line " + std::to_string(lineNumber);
        if (_columns.empty()) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                f64 ignored = 0.0;
                if (fields[c].empty()) {
                    why = where + ": the header's column " + std::to_string(c + 1) + " has no name";
                    return false;
                }
                // Without this check a file lacking a header would lose its first sample as column
                // names.
                if (numberOf(fields[c], ignored)) {
                    why = where + ": the first row must be a header naming the columns, not " +
                          "the number '" + fields[c] + "'";
                    return false;
                }
            }
            _columns = std::move(fields);
            continue;
        }
        if (fields.size() != _columns.size()) {
            why = where + ": " + std::to_string(fields.size()) + " values where the header has " +
                  std::to_string(_columns.size()) + " columns";
            return false;
        }
        for (std::size_t c = 0; c < fields.size(); ++c) {
            f64 value = 0.0;
            if (!numberOf(fields[c], value)) {
                why = where + ": column '" + _columns[c] + "': '" + fields[c] +
                      "' is not a finite number";
                return false;
            }
            // A row that fails partway leaves its earlier values here with no entry in _lines.
            _values.push_back(value);
        }
        _lines.push_back(lineNumber);
    }
    if (_columns.empty()) {
        why = name + ": no header row";
        return false;
    }
    if (_lines.empty()) {
        why = name + ": no samples after the header";
        return false;
    }
    return true;
}

u64 tCsvSampleReader::getSampleCount() const noexcept
{
    return _lines.size();
}
