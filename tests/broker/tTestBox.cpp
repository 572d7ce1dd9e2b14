// The one-child test box.
#include "tTestBox.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "tTestRecord.h"

namespace nBrokerTest {

// Stores a box as its single child and frees that child through its class, so deleting the
// outermost box of a chain recursively deletes the rest.
NBECK_DEFINE_BROKER_CLASS(tTestBox);

tTestBox::~tTestBox()
{
    deleteObject(child);
}

void tTestBox::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeObject(child, status);
}

void tTestBox::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    // Frees the old child first, because the next line overwrites the only pointer to it.
    deleteObject(child);
    child = reader.readObject(status);
}

tTestBox* tTestBox::makeChain(u32 depth)
{
    // Builds from the innermost box outwards; depth 0 gives null.
    tTestBox* outer = nullptr;
    for (u32 i = 0; i < depth; ++i) {
        auto* box = new tTestBox();
        box->child = outer;
        outer = box;
    }
    return outer;
}

u32 tTestBox::getChainDepth() const
{
    u32 depth = 0;
    const nBECK100::tObject* next = child;
    while (next != nullptr) {
        ++depth;
        // A child of another class is counted, then ends the walk.
        const auto* box = nBECK100::identityCast<tTestBox>(next);
        next = box != nullptr ? box->child : nullptr;
    }
    return depth;
}

} // namespace nBrokerTest
