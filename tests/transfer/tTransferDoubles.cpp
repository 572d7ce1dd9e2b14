// The class identities of the transfer tests' doubles.
#include "tTransferDoubles.h"

namespace nTransferTest {

NBECK_DEFINE_IDENTITY(tScriptedInputStream);
NBECK_DEFINE_IDENTITY(tScriptedOutputStream);
NBECK_DEFINE_IDENTITY(tOverdeliveringBufferStream);
NBECK_DEFINE_IDENTITY(tFakeInputStreamSupervisor);
NBECK_DEFINE_IDENTITY(tFakeOutputStreamSupervisor);

} // namespace nTransferTest
