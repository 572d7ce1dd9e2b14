// Registers the stream tests' classes for as long as it lives.
#pragma once

#include "wold/base/types.h"

namespace nBrokerTest {

inline constexpr const char* kReadsTooLittleName = "nBrokerTest::tTestReadsTooLittle";
inline constexpr const char* kReadsTooMuchName = "nBrokerTest::tTestReadsTooMuch";

class tTestClassRegistration
{
public:
    tTestClassRegistration() noexcept;
    ~tTestClassRegistration();
    tTestClassRegistration(const tTestClassRegistration&) = delete;
    tTestClassRegistration& operator=(const tTestClassRegistration&) = delete;

    // The first failing registration's code, or 0.
    i32 getCode() const noexcept { return _code; }

private:
    i32 _code = 0;
};

} // namespace nBrokerTest
