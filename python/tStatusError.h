// A failed operation of the binding as a C++ exception: the status that says why, and for an
// overwrite the samples it cost. The module turns it into tarn.Error, tarn.Timeout or
// tarn.Overwrite at the boundary to Python.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <exception>
#include <string>

class tStatusError : public std::exception
{
public:
    explicit tStatusError(const tStatus2& status) : _status(status), _text(status.toString()) {}
    // context says where, such as the file, primitive and field of a task file: it leads the
    // rendered status.
    tStatusError(const tStatus2& status, const std::string& context)
        : _status(status),
          _text(context.empty() ? status.toString() : context + ": " + status.toString())
    {}
    // An overwrite: lost samples from firstLost on were never delivered.
    tStatusError(const tStatus2& status, u64 firstLost, u64 lost)
        : _status(status), _text(status.toString()), _firstLost(firstLost), _lost(lost)
    {}

    const char* what() const noexcept override { return _text.c_str(); }
    const tStatus2& getStatus() const noexcept { return _status; }
    u64 getFirstLost() const noexcept { return _firstLost; }
    u64 getLost() const noexcept { return _lost; }

private:
    tStatus2 _status;
    std::string _text;
    u64 _firstLost = 0;
    u64 _lost = 0;
};
