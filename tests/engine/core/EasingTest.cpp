/*
 * Checks the easing curves and the lookup tables sampled from them. A curve is called as f(t, b,
 * c, d) with elapsed time, start value, change and duration, so its progress is t / d. The plain
 * tests call the curve functions directly. The fixture tests work on easingLookupTables, global
 * state that is changed by a direct fill or by the boot event, and so has to be reset around each
 * of them.
 */
#include "engine/core/Easing.h"

#include "engine/core/GlobalEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Resets the global tables before and after each test, so that a filled table neither comes in
// from an earlier test nor leaks into a later one.
class EasingTables : public testing::Test {
protected:
    void SetUp() override { resetEasingLookupTablesForTests(); }
    void TearDown() override { resetEasingLookupTablesForTests(); }
};

TEST(Easing, EveryCurveStartsAtBAndEndsAtBPlusC)
{
    for (int kind = 0; kind < easingKindCount; ++kind) {
        const EasingFunction f = easingFunctions[kind];
        EXPECT_NEAR(f(0.0f, 3.0f, 10.0f, 30.0f), 3.0f, 1e-4f) << kind;
        EXPECT_NEAR(f(30.0f, 3.0f, 10.0f, 30.0f), 13.0f, 1e-4f) << kind;
        EXPECT_NEAR(f(0.0f, 5.0f, -2.0f, 1.0f), 5.0f, 1e-5f) << kind;
        EXPECT_NEAR(f(1.0f, 5.0f, -2.0f, 1.0f), 3.0f, 1e-5f) << kind;
    }
}

struct MidpointCase {
    int kind;
    float value; // the normalised curve at progress 0.5
};

TEST(Easing, MidpointsMatchTheCurves)
{
    // Kinds 7 to 9 and 13 to 15 are left out because DuplicateKindsGiveIdenticalResults ties them
    // to kinds 1 to 6. Kind 4 gives 0.5^5 = 0.03125 and kind 10 gives 0.5^4 = 0.0625. Kind 19
    // comes to about -0.0877, below the start value.
    const MidpointCase cases[] = {
        { 0, 0.5f },
        { 1, 0.25f },
        { 2, 0.75f },
        { 3, 0.5f },
        { 4, 0.03125f },
        { 5, 0.96875f },
        { 6, 0.5f },
        { 10, 0.0625f },
        { 11, 0.9375f },
        { 12, 0.5f },
        { 16, 1.0f - 0.765625f },
        { 17, 0.765625f },
        { 18, 0.5f },
        { 19, 0.25f * (2.70158f * 0.5f - 1.70158f) },
        { 20, 1.0f + 0.25f * (2.70158f * -0.5f + 1.70158f) },
        { 21, 0.5f },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(easingFunctions[c.kind](0.5f, 0.0f, 1.0f, 1.0f), c.value, 1e-5f) << c.kind;
    }
}

TEST(Easing, InOutCurvesTakeTheSecondBranchAtHalfTime)
{
    // The second branch of quadratic in-out at q = 1 gives exactly b + c/2.
    for (const int kind : { 3, 9, 12, 6, 15 }) {
        EXPECT_EQ(easingFunctions[kind](15.0f, 2.0f, 8.0f, 30.0f), 6.0f) << kind;
    }
}

TEST(Easing, BackCurvesOvershoot)
{
    float maxOut = 0.0f, minIn = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        maxOut = std::max(maxOut, easingFunctions[20](t, 0.0f, 1.0f, 1.0f));
        minIn = std::min(minIn, easingFunctions[19](t, 0.0f, 1.0f, 1.0f));
    }
    EXPECT_GT(maxOut, 1.05f);
    EXPECT_LT(minIn, -0.05f);
}

TEST(Easing, DuplicateKindsGiveIdenticalResults)
{
    for (int i = 0; i <= 40; ++i) {
        // The last step, i = 40, gives t = 30, the full duration. Multiples of 0.75 are exact in
        // float.
        const float t = static_cast<float>(i) * 0.75f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(easingFunctions[7 + k](t, 1.0f, 2.0f, 30.0f), easingFunctions[1 + k](t, 1.0f, 2.0f, 30.0f));
            EXPECT_EQ(easingFunctions[13 + k](t, 1.0f, 2.0f, 30.0f), easingFunctions[4 + k](t, 1.0f, 2.0f, 30.0f));
        }
    }
}

TEST_F(EasingTables, TablesAreZeroUntilFilled)
{
    for (const float v : easingLookupTables) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(EasingTables, TablesSampleTheNormalisedCurves)
{
    fillEasingLookupTables();
    for (int k = 0; k < easingLookupTableCount; ++k) {
        const float* table = easingLookupTables.data() + k * easingLookupTableSize;
        // Tables past the last kind hold the linear curve, kind 0.
        const EasingFunction f = easingFunctions[k < easingKindCount ? k : 0];
        EXPECT_EQ(table[0], f(0.0f, 0.0f, 1.0f, 1.0f)) << k;
        // Entry j samples progress j / 4094, so entry 4094 is already the end of the curve and
        // entry 4095 repeats it. Entry 2047 is progress 0.5 exactly.
        EXPECT_EQ(table[4094], f(1.0f, 0.0f, 1.0f, 1.0f)) << k;
        EXPECT_EQ(table[4095], table[4094]) << k;
        EXPECT_EQ(table[2047], f(2047.0f / 4094.0f, 0.0f, 1.0f, 1.0f)) << k;
        if (k >= easingKindCount) {
            for (int j = 0; j < easingLookupTableSize; ++j) {
                ASSERT_EQ(table[j], std::min(static_cast<float>(j) / 4094.0f, 1.0f)) << k << " " << j;
            }
        }
    }
}

TEST_F(EasingTables, ASecondFillLeavesTheTablesUnchanged)
{
    fillEasingLookupTables();
    const auto first = easingLookupTables;
    fillEasingLookupTables();
    EXPECT_EQ(first, easingLookupTables);
}

TEST_F(EasingTables, TheThirdBootStepFillsTheTables)
{
    GlobalEvents::resetForTests();
    // Curve 17 ends at 1, so a zero in its entry 4094 shows that nothing has filled the tables
    // before the dispatch.
    EXPECT_EQ(easingLookupTables[17 * easingLookupTableSize + 4094], 0.0f);
    GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
    EXPECT_EQ(easingLookupTables[17 * easingLookupTableSize + 4094], easingFunctions[17](1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(easingLookupTables[2047], 2047.0f / 4094.0f);
    const auto first = easingLookupTables;
    GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
    EXPECT_EQ(first, easingLookupTables);
}

TEST(Easing, KindsOutsideTheTableReadAsLinear)
{
    EXPECT_EQ(easingFunctionOf(17), easingFunctions[17]);
    EXPECT_EQ(easingFunctionOf(22), easingFunctions[0]);
    EXPECT_EQ(easingFunctionOf(-1), easingFunctions[0]);
}

} // namespace
