// The broker object base.
#include "beck/tObject.h"

#include "wold/memory/memory.h"

namespace nBECK100 {

// The address of this constant identifies the type in casts; its value is not read here.
const u32 tObject::___classID = 0;

tObject::~tObject() = default;

// Because this operator is noexcept, a new-expression tests its result for null and then skips the
// constructor.
void* tObject::operator new(std::size_t size) noexcept
{
    return _memNewUsingCRT(size, 0, nullptr);
}

void tObject::operator delete(void* memory) noexcept
{
    _memDelete(memory);
}

// Compares addresses, so a different class ID gives null.
void* tObject::___CPPKRLCast(tObject* object, const void* classID) noexcept
{
    return classID == &___classID ? object : nullptr;
}

const void* tObject::___CPPKRLCast(const tObject* object, const void* classID) noexcept
{
    return classID == &___classID ? object : nullptr;
}

void* tObject::___CPPKRLDynamicCast(const void* classID) noexcept
{
    return ___CPPKRLCast(this, classID);
}

const void* tObject::___CPPKRLDynamicCast(const void* classID) const noexcept
{
    return ___CPPKRLCast(this, classID);
}

const tClass tObject::getClass(i32& status) const noexcept
{
    return getTObjectClass(status);
}

tObject& tObject::___ORBGetTObject() noexcept
{
    return *this;
}

tClass tObject::getTObjectClass(i32& /*status*/) const noexcept
{
    return _class;
}

// Const so that getClass, itself const, can record the class on first use; _class is mutable for
// this. A second call replaces the class recorded before.
void tObject::_recordClass(const tClass& objectClass) const noexcept
{
    _class = objectClass;
}

} // namespace nBECK100
