// What the scaler tests share: the loaded library, creation by class name, and stream helpers.
#pragma once

#include "beck/tClass.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "frame/tInstanceCreation.h"
#include "support/tLoadedLibrary.h"
#include "tNotAScaler.h"
#include "tRecordingScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nTARN100 {

// Loads the library and registers the recording scaler for the whole test program.
class tScalingEnvironment : public tLoadedLibrary
{
public:
    void SetUp() override
    {
        tLoadedLibrary::SetUp();
        tRecordingScaler::registerClass();
        tNotAScaler::registerClass();
    }
    void TearDown() override
    {
        tNotAScaler::unregisterClass();
        tRecordingScaler::unregisterClass();
        tLoadedLibrary::TearDown();
    }
};

// A new instance of the class registered under name, as a T (null on failure).
template <class T>
T* create(const std::string& name, tStatus2& status)
{
    i32 code = status.getCode();
    const ::nBECK100::tClass objectClass = ::nBECK100::tClass::forName(name.c_str(), code);
    T* object = createInstanceAs<T>(objectClass, code);
    if (code != status.getCode())
        status.setCode(code);
    return object;
}

template <class T>
T* create(const std::string& name)
{
    tStatus2 status;
    T* object = create<T>(name, status);
    EXPECT_EQ(status.getCode(), 0) << name;
    EXPECT_NE(object, nullptr) << name;
    return object;
}

inline tRecordingScaler* createRecorder()
{
    return create<tRecordingScaler>(tRecordingScaler::kClassName);
}

// The stored form of one object, and that object read back (null with the reader's status).
inline std::vector<u8> storeObject(const ::nBECK100::tObject* object, i32& status)
{
    ::nBECK100::tMemoryObjectWriter writer;
    writer.writeObject(object, status);
    return writer.getBytes();
}

// The stored form of a handle, and a handle read back from it.
inline std::vector<u8> storeHandle(const tScaler& handle)
{
    ::nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    handle.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

inline tScaler readHandle(const std::vector<u8>& bytes, i32& code)
{
    tScaler handle;
    ::nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    handle.readExternal(reader, code);
    return handle;
}

template <class T>
T* readBack(const std::vector<u8>& bytes, i32& status)
{
    ::nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    ::nBECK100::tObject* object = reader.readObject(status);
    if (object == nullptr)
        return nullptr;
    T* cast = nBECK100::identityCast<T>(object);
    EXPECT_NE(cast, nullptr);
    return cast;
}

} // namespace nTARN100
