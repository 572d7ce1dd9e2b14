// Anchors the vtables and class identities of the broker's interfaces.
#include "beck/iCloneable.h"
#include "beck/iCloneableExternalizable.h"
#include "beck/iExternalizable.h"
#include "beck/iObjectReader.h"
#include "beck/iObjectStreamSource.h"
#include "beck/iObjectWriter.h"

namespace nBECK100 {

// The destructors are defaulted here and not in their headers, so their code is built once, in
// this library; each still needs a body because the destructor of a derived class calls it.
NBECK_DEFINE_IDENTITY(iExternalizable);
NBECK_DEFINE_IDENTITY(iCloneable);
NBECK_DEFINE_IDENTITY(iCloneableExternalizable);

iExternalizable::~iExternalizable() = default;
iCloneable::~iCloneable() = default;
iCloneableExternalizable::~iCloneableExternalizable() = default;
iObjectWriter::~iObjectWriter() = default;
iObjectReader::~iObjectReader() = default;
iObjectStreamSource::~iObjectStreamSource() = default;

} // namespace nBECK100
