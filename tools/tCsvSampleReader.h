// Reads samples from a CSV file: a header row naming one column per channel, then one row per
// sample with a number in every column. Blank lines are skipped, fields may be surrounded by
// spaces, and lines may end in CR LF.
#pragma once

#include "wold/base/types.h"

#include <string>
#include <vector>

class tCsvSampleReader
{
public:
    // Reads path. On failure returns false with why naming the file, the line and, for a value,
    // the column; fileError tells a file that could not be read (true) from contents that make
    // no samples (false).
    bool read(const std::string& path, std::string& why, bool& fileError);
    // The same from text already in memory; name stands for the file in messages.
    bool parse(const std::string& text, const std::string& name, std::string& why);

    const std::vector<std::string>& getColumns() const noexcept { return _columns; }
    u32 getChannelCount() const noexcept { return static_cast<u32>(_columns.size()); }
    u64 getSampleCount() const noexcept;
    // Sample by sample, getChannelCount() values each.
    const std::vector<f64>& getValues() const noexcept { return _values; }
    // The line of the file that sample n came from, for messages.
    u64 getLineOf(u64 sample) const noexcept { return _lines[sample]; }

private:
    std::vector<std::string> _columns;
    std::vector<f64> _values;
    std::vector<u64> _lines;
};
