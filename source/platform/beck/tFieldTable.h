// The names and kinds of a class's stored fields, in the order its writeExternal stores them.
#pragma once

#include "beck/tObjectStreamFormat.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBECK100 {

class tClassImplementation;

// The kind of one stored value; the values are the stored form's tags.
enum class tFieldKind : u8 {
    kString = tObjectStreamFormat::kTagString,
    kBool = tObjectStreamFormat::kTagBool,
    kI8 = tObjectStreamFormat::kTagI8,
    kU8 = tObjectStreamFormat::kTagU8,
    kI16 = tObjectStreamFormat::kTagI16,
    kU16 = tObjectStreamFormat::kTagU16,
    kI32 = tObjectStreamFormat::kTagI32,
    kU32 = tObjectStreamFormat::kTagU32,
    kI64 = tObjectStreamFormat::kTagI64,
    kU64 = tObjectStreamFormat::kTagU64,
    kF32 = tObjectStreamFormat::kTagF32,
    kF64 = tObjectStreamFormat::kTagF64,
};

struct tField
{
    const char* name;
    tFieldKind kind;
};

// A class's table lists the fields its own writeExternal stores after those of its base class,
// whose table base points to (null when the class stores nothing before its own fields). A class
// declares it as a static member named kFieldTable whose classID is the address of the class's
// own ___classID; registering the class with the broker (tBrokerFactory.h) attaches it to the
// class's implementation, so that it is found by the class name while the class is registered.
// A table inherited from a base class has another classID and is not attached.
//
// Adding a table to a settings class:
//   header:  static const ::nBECK100::tFieldTable kFieldTable;
//   source:  constexpr ::nBECK100::tField kFields[] = {{"gain", ::nBECK100::tFieldKind::kF64}};
//            const ::nBECK100::tFieldTable tMySettings::kFieldTable = {
//                &tMySettings::___classID, &tBaseSettings::kFieldTable, kFields,
//                sizeof kFields / sizeof kFields[0]};
struct TARN_PLATFORM_EXPORT tFieldTable
{
    const void* classID;
    const tFieldTable* base;
    const tField* fields;
    u32 count;

    // The fields of the whole chain, the base's first.
    u32 getTotalCount() const noexcept;
    // The field at index in the whole chain; null beyond the total count.
    const tField* getAt(u32 index) const noexcept;
    // The index in the whole chain of the field with this name, or getTotalCount() when there is
    // none.
    u32 indexOf(const char* name) const noexcept;

    // The table of the registered class of this name; null when no class of this name is
    // registered or the class has no table.
    static const tFieldTable* forClassName(const char* name) noexcept;
    // "string", "bool", "i8" ... "f64"; "unknown" for a value that is no kind.
    static const char* getKindName(tFieldKind kind) noexcept;
};

} // namespace nBECK100
