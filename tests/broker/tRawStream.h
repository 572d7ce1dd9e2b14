// Builds stored streams byte by byte, for tests that need streams no writer would make.
#pragma once

#include "beck/tObjectStreamFormat.h"
#include "wold/base/types.h"

#include <cstring>
#include <string>
#include <vector>

namespace nBrokerTest {

// Appends pieces of a stream to one growing byte vector, so a test can lay down any sequence,
// valid or not. Each builder call returns the same stream, which lets calls be chained, and the
// bytes land in call order. Nothing checks that order or the lengths, so the caller decides where
// the header goes.
class tRawStream
{
public:
    using tFormat = nBECK100::tObjectStreamFormat;

    tRawStream& header()
    {
        bytes.insert(bytes.end(), tFormat::kMagic, tFormat::kMagic + sizeof(tFormat::kMagic));
        return little(tFormat::kVersion, 2);
    }
    tRawStream& byte(u8 value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Puts the lowest byte first: little(0x0102, 2) appends 02 then 01. Width must not exceed 8,
    // since a shift by 64 or more is undefined.
    tRawStream& little(u64 value, u32 width)
    {
        for (u32 i = 0; i < width; ++i)
            bytes.push_back(static_cast<u8>(value >> (8 * i)));
        return *this;
    }
    tRawStream& text(const std::string& value)
    {
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    tRawStream& append(const std::vector<u8>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    tRawStream& string(const std::string& value)
    {
        return byte(tFormat::kTagString).little(value.size(), 8).text(value);
    }
    tRawStream& value(u8 tag, u64 bits)
    {
        return byte(tag).little(bits, tFormat::getFixedWidth(tag));
    }
    // An object frame with the given contents (the content length is theirs unless given).
    tRawStream& object(const std::string& name, const std::vector<u8>& contents)
    {
        return object(name, contents, contents.size());
    }
    // The length is written as given, even when it disagrees with the contents, so a frame can
    // claim too much or too little.
    tRawStream& object(const std::string& name, const std::vector<u8>& contents, u64 length)
    {
        byte(tFormat::kTagObject).little(name.size(), 8).text(name).little(length, 8);
        bytes.insert(bytes.end(), contents.begin(), contents.end());
        return *this;
    }
    tRawStream& nullObject() { return byte(tFormat::kTagNullObject); }

    std::vector<u8> bytes;
};

} // namespace nBrokerTest
