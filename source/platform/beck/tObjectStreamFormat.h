// The stored object format shared by the object writers, readers and the stream printer.
//
// A stream is a header followed by values. The header is the four magic bytes and the format
// version as a little-endian u16. Every value starts with a one-byte tag naming its kind; all
// numbers are little-endian:
//
//   string       tag, u64 byte length, the bytes (no terminator)
//   bool         tag, one byte 0 or 1
//   i8 ... u64   tag, the value in 1, 2, 4 or 8 bytes
//   f32, f64     tag, the IEEE bits in 4 or 8 bytes (NaN payloads are kept)
//   null object  tag only
//   object       tag, u64 class name length, the name, u64 content length, the contents
//
// An object's contents are the values its writeExternal stored, so a reader can check that the
// object consumed exactly what it owns and a printer can walk the stream without knowing classes.
//
// Streams in memory (clones, streams embedded in other stored forms) carry version 1 and end with
// their last value. A whole stored file carries version 2 and ends with a trailer: the u64 count
// of the bytes before the trailer (header and values) and the u32 CRC-32C of those bytes. Without
// it a file cut exactly at a value boundary would read back as a valid, shorter stream. Files of
// version 1, written before the trailer existed, still read.
#pragma once

#include "beck/beckStatus.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nBECK100 {

struct tObjectStreamFormat
{
    enum tTag : u8 {
        kTagString = 0x01,
        kTagBool = 0x02,
        kTagI8 = 0x03,
        kTagU8 = 0x04,
        kTagI16 = 0x05,
        kTagU16 = 0x06,
        kTagI32 = 0x07,
        kTagU32 = 0x08,
        kTagI64 = 0x09,
        kTagU64 = 0x0A,
        kTagF32 = 0x0B,
        kTagF64 = 0x0C,
        kTagNullObject = 0x0D,
        kTagObject = 0x0E,
    };

    static constexpr u8 kMagic[4] = {0x89, 'T', 'O', 'S'};
    // The version of streams without trailer: in memory, embedded, and files of old.
    static constexpr u16 kVersion = 1;
    // The version of whole files, which end with a trailer.
    static constexpr u16 kFileVersion = 2;
    static constexpr std::size_t kHeaderSize = sizeof(kMagic) + sizeof(u16);
    static constexpr std::size_t kVersionOffset = sizeof(kMagic);
    // The trailer of a file: u64 length of what precedes it, then u32 CRC-32C of those bytes.
    static constexpr std::size_t kTrailerSize = sizeof(u64) + sizeof(u32);
    // Objects nested deeper than this are refused by readers, writers and the printer alike, so
    // that a stored stream cannot exhaust the stack.
    static constexpr u32 kMaximumDepth = 32;

    // The width in bytes of the payload of a fixed-size kind, or 0 for string and object kinds.
    static constexpr u32 getFixedWidth(u8 tag) noexcept
    {
        switch (tag) {
        case kTagBool:
        case kTagI8:
        case kTagU8:
            return 1;
        case kTagI16:
        case kTagU16:
            return 2;
        case kTagI32:
        case kTagU32:
        case kTagF32:
            return 4;
        case kTagI64:
        case kTagU64:
        case kTagF64:
            return 8;
        default:
            return 0;
        }
    }

    static void storeLittleEndian(u8* target, u64 value, u32 width) noexcept
    {
        for (u32 i = 0; i < width; ++i)
            target[i] = static_cast<u8>(value >> (8 * i));
    }

    static u64 loadLittleEndian(const u8* source, u32 width) noexcept
    {
        u64 value = 0;
        for (u32 i = 0; i < width; ++i)
            value |= static_cast<u64>(source[i]) << (8 * i);
        return value;
    }
};

} // namespace nBECK100
