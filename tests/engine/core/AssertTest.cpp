/*
 * Pins both outcomes of KM_ASSERT: a true condition is evaluated once and execution continues, a
 * false one ends the process with a message.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;

bool countedTrue()
{
    ++evaluations;
    return true;
}

TEST(Assert, AHoldingConditionIsEvaluatedOnceAndLetsTheProgramGoOn)
{
    evaluations = 0;
    KM_ASSERT(countedTrue(), "AssertTest::holds - never shown");
    EXPECT_EQ(evaluations, 1);
}

TEST(Assert, ABrokenInvariantStopsTheProgramWithItsTextFileLineAndCondition)
{
    const int limit = 3;
    // The expected text is a regular expression, hence the escaped brackets and dot.
    EXPECT_DEATH(KM_ASSERT(limit < 2, "AssertTest::stops - the limit is too high"),
        "AssertTest::stops - the limit is too high \\(.*AssertTest\\.cpp:[0-9]+: limit < 2\\)");
}

} // namespace
