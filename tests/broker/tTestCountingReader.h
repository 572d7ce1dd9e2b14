// A stored test object that writes a number of u32 values and reads back another number of them,
// to show what a reader does with an object that reads less or more than it owns.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"
#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"

namespace nBrokerTest {

template <u32 kWritten, u32 kRead>
class tTestCountingReader : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tTestCountingReader, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tTestCountingReader)

public:
    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override
    {
        for (u32 i = 0; i < kWritten; ++i)
            writer.writeU32(i, status);
    }
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override
    {
        for (u32 i = 0; i < kRead; ++i)
            reader.readU32(status);
    }
};

template <u32 kWritten, u32 kRead>
const u32 tTestCountingReader<kWritten, kRead>::___classID = 0;
template <u32 kWritten, u32 kRead>
nBECK100::tClassImplementation tTestCountingReader<kWritten, kRead>::___myClassImplementation;

using tTestReadsTooLittle = tTestCountingReader<2, 1>;
using tTestReadsTooMuch = tTestCountingReader<1, 2>;

} // namespace nBrokerTest
