#include "engine/resources/SerialNumbers.h"

#include <gtest/gtest.h>

namespace {

class SerialNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { resetSerialNumbers(); }
    void TearDown() override { resetSerialNumbers(); }
};

} // namespace

TEST_F(SerialNumbersTest, FirstNumbersAfterStartOrResetAre101And102)
{
    EXPECT_EQ(nextSerialNumber(), 101);
    EXPECT_EQ(nextSerialNumber(), 102);
    resetSerialNumbers();
    EXPECT_EQ(nextSerialNumber(), 101);
}

TEST_F(SerialNumbersTest, RaiseMovesTheCounterOnlyUpwardsUnlessForced)
{
    raiseSerialNumber(120, true);
    raiseSerialNumber(500, false);
    EXPECT_EQ(nextSerialNumber(), 501);
    raiseSerialNumber(110, false);
    EXPECT_EQ(currentSerialNumber(), 501);
    raiseSerialNumber(110, true);
    EXPECT_EQ(currentSerialNumber(), 110);
}

TEST_F(SerialNumbersTest, RestoringIdsInAnyOrderLeavesTheCounterAtTheHighest)
{
    for (std::int32_t id : { 150, 140, 160 }) {
        raiseSerialNumber(id, false);
    }
    EXPECT_EQ(currentSerialNumber(), 160);
    EXPECT_EQ(nextSerialNumber(), 161);
}
