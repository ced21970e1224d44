// The owner of the process-wide singletons' teardown: reverse order of registration, each
// teardown once, and the order the tween pools and the global animators get; at exit an
// object held by a singleton built before the tween pool still dies safely.
#include "engine/core/ProcessSingletons.h"

#include "AnimationTestKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& ran()
{
    static std::vector<std::string> names;
    return names;
}

ProcessSingletons* ownerUnderTest = nullptr;

TEST(ProcessSingletons, RunsTheTeardownsLastAddedFirstAndEachOnlyOnce)
{
    ran().clear();
    ProcessSingletons owner;
    owner.add("first", [] { ran().push_back("first"); });
    owner.add("second", [] { ran().push_back("second"); });
    owner.add("third", [] { ran().push_back("third"); });
    EXPECT_EQ(owner.names(), (std::vector<std::string> { "first", "second", "third" }));
    owner.runAll();
    owner.runAll();
    EXPECT_EQ(ran(), (std::vector<std::string> { "third", "second", "first" }));
    EXPECT_TRUE(owner.names().empty());
}

TEST(ProcessSingletons, ASingletonCreatedDuringATeardownIsTornDownInItsTurn)
{
    ran().clear();
    ProcessSingletons owner;
    ownerUnderTest = &owner;
    owner.add("base", [] { ran().push_back("base"); });
    owner.add("top", [] {
        ran().push_back("top");
        ownerUnderTest->add("late", [] { ran().push_back("late"); });
    });
    owner.runAll();
    ownerUnderTest = nullptr;
    EXPECT_EQ(ran(), (std::vector<std::string> { "top", "late", "base" }));
}

TEST(ProcessSingletons, TheTweenPoolsAreRegisteredBeforeTheGlobalAnimatorsThatHoldTheirTweens)
{
    TweenTarget target;
    AnimatorObject::animateFloat(defaultAnimator(), &target, 0, &target.x, 0, 1.0f, 5.0f, 0.0f);
    const std::vector<std::string> names = ProcessSingletons::process().names();
    const auto pools = std::find(names.begin(), names.end(), "tween pools");
    const auto animators = std::find(names.begin(), names.end(), "global animators");
    ASSERT_NE(pools, names.end());
    ASSERT_NE(animators, names.end());
    EXPECT_LT(pools, animators);
    defaultAnimator().clear();
}

// A static built before the first tween, so before the tween pool: C++ destroys it after
// the pool, and its object's death hook walks the animations it still has.
TweenTarget& heldTarget()
{
    static const std::unique_ptr<TweenTarget> held = std::make_unique<TweenTarget>();
    return *held;
}

TEST(ProcessSingletonsDeathTest, AnAnimatedObjectHeldByAnEarlierStaticDiesAfterThePoolsSafelyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TweenTarget& target = heldTarget();
            AnimatorObject::animateFloat(defaultAnimator(), &target, 0, &target.alpha, 0, 1.0f, 0.0f, 0.0f);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
