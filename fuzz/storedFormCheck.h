// What the settings fuzz targets check of a stored form: a read that fails keeps the object as
// it was, and what was read stores and reads back byte for byte.
#pragma once

#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "wold/base/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nFuzz {

// A broken rule stops the fuzzer on the spot, with the input that broke it.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class tSettings>
std::vector<u8> storedForm(const tSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

// Reads the input into settings. A failed read must leave them storing what they stored before:
// then false. Otherwise true, with their new stored form in `after`.
template <class tSettings>
bool readOrKeep(tSettings& settings, const std::uint8_t* data, std::size_t size,
                std::vector<u8>& after)
{
    const std::vector<u8> before = storedForm(settings);
    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    settings.readExternal(reader, code);
    after = storedForm(settings);
    if (code < 0) {
        check(after == before);
        return false;
    }
    return true;
}

// A fresh object reads the stored form without an error (a warning only where the class may
// give one) and stores exactly those bytes again.
template <class tSettings>
void checkReadsBack(const std::vector<u8>& stored, bool warningAllowed = false)
{
    tSettings again;
    nBECK100::tMemoryObjectReader reader(stored.data(), stored.size());
    i32 code = 0;
    again.readExternal(reader, code);
    check((warningAllowed ? code >= 0 : code == 0) && storedForm(again) == stored);
}

} // namespace nFuzz
