/*
 * Checks how Usable counts uses and handles groups, cool-downs and reloads. Tests write the public
 * fields to reach a state, call use or one of the start methods, and run time forward with
 * runSeconds to let a cool-down or reload end.
 */
#include "game/data/Usable.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using UsableObject = Usable<Object>;

class UsableTest : public GameDataTest { };

} // namespace

TEST_F(UsableTest, AFreshObjectIsUsableForeverAndCountsNothing)
{
    UsableObject usable;
    EXPECT_EQ(usable.getIntProperty("Usable"), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(usable.canUse());
        EXPECT_TRUE(usable.use());
    }
    // A count of 0 does not mean spent here: without a cap nothing is counted down.
    EXPECT_EQ(usable.getUses(), 0);
    EXPECT_FALSE(usable.isOutOfUses());
}

TEST_F(UsableTest, SetUsesOnAFreshObjectSetsTheCap)
{
    UsableObject usable;
    // On a fresh object this sets the cap as well as the count, so the sixth use fails.
    usable.setUses(5, false);
    EXPECT_EQ(usable.maxUses, 5.0f);
    EXPECT_EQ(usable.getUses(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(usable.use());
    }
    EXPECT_FALSE(usable.use());
    EXPECT_TRUE(usable.isOutOfUses());
}

TEST_F(UsableTest, GroupsOfThreeCoolDownBetweenUsesAndReloadWhenSpent)
{
    UsableObject usable;
    usable.groupSize = 3;
    usable.maxUses = 10;
    usable.uses = 10;
    usable.groupUses = 3;
    usable.reloadDuration = 2;
    usable.coolDownDuration = 0.5f;
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_TRUE(usable.use()) << shot;
        // The first two shots each start a cool-down of 0.5 seconds. The third empties the group
        // and starts the reload of 2 seconds instead, so the two states do not overlap.
        if (shot < 2) {
            EXPECT_TRUE(usable.isCoolingDown());
            EXPECT_FALSE(usable.canUse());
            runSeconds(0.5f);
            EXPECT_FALSE(usable.isCoolingDown());
        }
    }
    EXPECT_TRUE(usable.isReloading());
    EXPECT_FALSE(usable.isCoolingDown());
    EXPECT_EQ(usable.getIntProperty("reloading"), 1);
    EXPECT_EQ(usable.getGroupUses(), 0);
    runSeconds(2.0f);
    EXPECT_FALSE(usable.isReloading());
    EXPECT_EQ(usable.getGroupUses(), 3);
    // The refill does not restore the total: 10 less the three shots leaves 7.
    EXPECT_EQ(usable.getUses(), 7);
}

TEST_F(UsableTest, ARefillGivesNoMoreThanTheUsesLeft)
{
    UsableObject usable;
    usable.groupSize = 3;
    usable.maxUses = 10;
    usable.uses = 2;
    usable.groupUses = 0;
    usable.reloadDuration = 2;
    usable.startReload(false);
    EXPECT_TRUE(usable.isReloading());
    runSeconds(2.0f);
    // The group would hold 3, but only 2 uses are left in total.
    EXPECT_EQ(usable.getGroupUses(), 2);
}

TEST_F(UsableTest, AnInstantReloadRefillsAtOnceAndThePendingOneRefillsAgain)
{
    UsableObject usable;
    usable.groupSize = 3;
    usable.maxUses = 10;
    usable.uses = 10;
    usable.groupUses = 1;
    usable.reloadDuration = 1;
    usable.startReload(false);
    // Starting a timed reload drops the one use still in the group.
    EXPECT_EQ(usable.getGroupUses(), 0);
    usable.startReload(true);
    EXPECT_EQ(usable.getGroupUses(), 3);
    EXPECT_FALSE(usable.isReloading());
    // The instant reload cleared the flag but not the timer of the first one. Lowering the group
    // to 1 makes the late refill visible when that second has passed.
    usable.groupUses = 1;
    runSeconds(1.0f);
    EXPECT_EQ(usable.getGroupUses(), 3);
}

TEST_F(UsableTest, CoolDownProgressRisesFromZeroToOne)
{
    UsableObject usable;
    usable.coolDownDuration = 1.0f;
    usable.startCoolDown();
    EXPECT_FLOAT_EQ(usable.getCoolDownProgress(), 0.0f);
    runSeconds(0.5f);
    EXPECT_NEAR(usable.getCoolDownProgress(), 0.5f, 1e-5f);
    EXPECT_NEAR(usable.getCoolDownRemaining(), 0.5f, 1e-5f);
    usable.skipCoolDown();
    EXPECT_FALSE(usable.isCoolingDown());
    // Progress is 0 when no cool-down runs, not 1 as at the end of one.
    EXPECT_EQ(usable.getCoolDownProgress(), 0.0f);
}

TEST_F(UsableTest, ACoolDownOfZeroNeverSetsTheFlag)
{
    UsableObject usable;
    int heard = 0;
    // Counts each change of the property. Reading the flag afterwards would miss one that was set
    // and cleared at once.
    struct Listener : ReferenceObject {
        int* count;
        void hear(int32_t) { ++*count; }
    } listener;
    listener.count = &heard;
    usable.addPropertyListener("coolingDown", Functor(&listener, &Listener::hear));
    usable.use();
    usable.startCoolDown();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(usable.getIntProperty("coolingDown"), 0);
}
