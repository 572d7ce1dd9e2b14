// Prints any stored object stream as an indented tree, without knowing the stored classes.
#pragma once

#include "beck/iObjectStreamSource.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace nBECK100 {

// One line per value, an object's contents indented below it:
//
//   object stream, format 1, 61 bytes
//   object "nSample::tNode", 40 bytes
//     string "first"
//     u32 7
//     null object
//
// The stream is checked as a reader checks it (tags, lengths, bounds, nesting, objects owning
// exactly their contents). The first error ends the print with a line "stopped at byte N: ..."
// and is merged into status. The bytes are not copied and must outlive the printer.
class TARN_PLATFORM_EXPORT tObjectStreamPrinter
{
public:
    tObjectStreamPrinter(const void* data, std::size_t size) noexcept;
    // Over the size bytes (header and values) that source delivers, with the given version in
    // the header; they are taken through a bounded window as the walk goes. A source that fails
    // stops the print with its code. The source must outlive the printer.
    tObjectStreamPrinter(iObjectStreamSource& source, std::size_t size, u16 version) noexcept;

    // Appends the tree to out. Nothing when status holds an error; -50352 without memory.
    void print(std::string& out, i32& status) const noexcept;
    // Writes the tree to out line by line. Nothing when status holds an error; -88319 when out
    // refuses a line.
    void print(std::FILE* out, i32& status) const noexcept;

    // With names on, each value of an object whose class is registered with a field table
    // (tFieldTable.h) is preceded by its field's name, as in "sampleRate: f64 1000"; values beyond
    // the table, or from the first that is of another kind than the table says, are not named.
    void setFieldNames(bool named) noexcept { _named = named; }

    // Strings and class names longer than this are shown cut, with their length.
    static constexpr std::size_t kMaximumShownStringLength = 120;

private:
    // Receives each line (without its newline); false stops the print with status set.
    using tLineSink = bool (*)(void* context, const std::string& line, i32& status);
    void _print(tLineSink sink, void* context, i32& status) const noexcept;

    const u8* _data;
    std::size_t _size;
    iObjectStreamSource* _source = nullptr;
    u16 _version = 0;
    bool _named = false;
};

} // namespace nBECK100
