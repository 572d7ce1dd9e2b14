// Helpers shared by the object stream tests: a fixture that registers the test classes and checks
// that no record outlives a case, and builders of typical records.
#pragma once

#include "tTestBox.h"
#include "tTestClassRegistration.h"
#include "tTestRecord.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace nBrokerTest {

class tObjectStreamFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(_registration.getCode(), 0);
        _liveBefore = tTestRecord::getLiveCount();
    }
    void TearDown() override { EXPECT_EQ(tTestRecord::getLiveCount(), _liveBefore) << "leak"; }

private:
    tTestClassRegistration _registration;
    i64 _liveBefore = 0;
};

// A record with every field set to a distinct value, a record child and three items (a chain of
// boxes, a null and a record with extreme values).
inline tTestRecord* makeTree()
{
    auto* root = new tTestRecord();
    root->text = "root";
    root->flag = true;
    root->i8Value = -8;
    root->u8Value = 8;
    root->i16Value = -1600;
    root->u16Value = 1600;
    root->i32Value = -320000;
    root->u32Value = 320000;
    root->i64Value = -64000000000LL;
    root->u64Value = 64000000000ULL;
    root->f32Value = 3.25f;
    root->f64Value = -6.5e-300;
    auto* child = new tTestRecord();
    child->text = "child";
    root->child = child;
    auto* extreme = new tTestRecord();
    extreme->text = std::string("with\0nul", 8);
    extreme->i64Value = std::numeric_limits<i64>::min();
    extreme->u64Value = std::numeric_limits<u64>::max();
    extreme->f64Value = std::numeric_limits<f64>::quiet_NaN();
    root->items = {tTestBox::makeChain(3), nullptr, extreme};
    return root;
}

} // namespace nBrokerTest
