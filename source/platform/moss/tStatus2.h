// The status object: a code (negative error, positive warning, 0 success) and its origin.
#pragma once

#include "moss/iStatusDescription.h"
#include "moss/tStatusImplementation.h"
#include "wold/base/export.h"
#include "wold/base/statusMerge.h"
#include "wold/base/types.h"

#include <string>

// A status belongs to one call chain on one thread. Operations that receive one do nothing when
// it already holds an error. Calls that take only the bare code get `codeRef()`; a code changed
// that way leaves any older implementation record stale, and stale records are never reported.
class TARN_PLATFORM_EXPORT tStatus2
{
public:
    tStatus2() noexcept = default;
    explicit tStatus2(i32 code) noexcept : _code(code) {}
    tStatus2(const tStatus2& other) noexcept;
    tStatus2(tStatus2&& other) noexcept;
    tStatus2& operator=(const tStatus2& other) noexcept;
    tStatus2& operator=(tStatus2&& other) noexcept;
    ~tStatus2();

    i32 getCode() const noexcept { return _code; }
    bool isFatal() const noexcept { return _code < 0; }
    bool isNotFatal() const noexcept { return _code >= 0; }
    bool isWarning() const noexcept { return _code > 0; }
    bool isSuccess() const noexcept { return _code == 0; }

    i32& codeRef() noexcept { return _code; }
    // Sets a bare code and drops the implementation record.
    void setCode(i32 code) noexcept;
    void clear() noexcept { setCode(0); }

    // Stores code and a record of its origin; the description (may be null) is cloned. When the
    // record cannot get memory the bare code is still stored.
    void _allocateImplementationObject(i32 code, const char* component, const char* file, i32 line,
                                       const iStatusDescription* description) noexcept;
    // Takes code and implementation record of another status.
    void _assign(const tStatus2& other) noexcept;

    // The merge rule shared by every component: an error stays; over success the new code is
    // taken; over a warning only a new error is taken.
    static i32 mergeCodes(i32 existing, i32 incoming) noexcept
    {
        return mergeStatusCodes(existing, incoming);
    }
    static bool wouldTake(i32 existing, i32 incoming) noexcept
    {
        return statusCodeWouldTake(existing, incoming);
    }
    // Raise a code with origin and optional description under the merge rule.
    void raise(i32 code, const char* component, const char* file, i32 line,
               const iStatusDescription* description = nullptr) noexcept;
    // Raise a bare code under the merge rule (no origin record).
    void raiseCode(i32 code) noexcept;
    // Merge another status (code and record) under the merge rule.
    void merge(const tStatus2& other) noexcept;

    // The record of the current code, or null for a bare code.
    const tStatusImplementation* getImplementation() const noexcept;
    const iStatusDescription* getDescription() const noexcept;
    const tStatusDescriptionEntry* findEntry(u32 number) const noexcept;

    // "error -200284: <message> [tarnu, file:line] {entries}"; an empty string only when memory
    // is short.
    std::string toString() const noexcept;

private:
    void _releaseImplementation() noexcept;

    tStatusImplementation* _implementation = nullptr; // owned
    i32 _code = 0;
};
