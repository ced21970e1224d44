// The battle's combat presentation: the effects it adds stand where they are asked for, in the
// terrain's space, from the frame they are added (their particles are emitted as they start).
#include "game/units/CombatPresentation.h"

#include "engine/core/AnimatorObject.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "game/units/CombatEffects.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// The object's place in the world, its parent's transform brought up to date first.
std::array<float, 3> worldPositionOf(DisplayObject& object)
{
    // Only the direct parent is refreshed, not a whole chain of ancestors. That is enough here
    // because the floor is the parent and the fixture puts it under nothing else.
    if (DisplayObject* parent = object.getParent(); parent != nullptr)
        parent->updateWorldTransform();
    object.updateWorldTransform();
    const std::array<float, 16>& world = object.worldMatrix();
    // Elements 12 to 14 of the 4x4 matrix hold its translation.
    return { world[12], world[13], world[14] };
}

class CombatPresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An offset that differs on each axis keeps terrain space and world space apart: a point
        // at (120, 30, 80) must end up at (160, 20, 105), so a dropped or swapped axis shows.
        floor.setPosition(40.0f, -10.0f, 25.0f);
        look.terrain = &floor;
        setCombatPresentation(&look);
    }
    void TearDown() override
    {
        // The presentation was installed by address and is a member of this fixture, so it is
        // uninstalled before the fixture is destroyed.
        resetCombatPresentation();
        AnimatorObject::resetForTests();
    }

    Terrain floor { 2, 2, 2 };
    CombatPresentation look;
};

TEST_F(CombatPresentationTest, AnAddedEffectStandsAtItsPointInTheTerrainsSpace)
{
    struct Case {
        const char* what;
        std::array<float, 3> at;
        // The place is checked right after the add with no frame run, so a delayed effect must
        // already stand at its point.
        float delay;
    };
    for (const Case& c :
        { Case { "at once", { 120.0f, 30.0f, 80.0f }, 0.0f }, Case { "delayed", { -15.0f, 62.5f, 300.0f }, 0.5f } }) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, since both cases share one floor.
        const int before = floor.getNumChildren();
        auto effect = std::make_unique<LightBeamExplosionEffect>(1.0f);
        // Taken before the move below empties the unique_ptr.
        LightBeamExplosionEffect* shown = effect.get();
        look.addEffect(std::move(effect), c.at, c.delay);
        ASSERT_EQ(floor.getNumChildren(), before + 1);
        ASSERT_EQ(shown->getParent(), &floor);
        const std::array<float, 3> world = worldPositionOf(*shown);
        EXPECT_FLOAT_EQ(world[0], c.at[0] + floor.x);
        EXPECT_FLOAT_EQ(world[1], c.at[1] + floor.y);
        EXPECT_FLOAT_EQ(world[2], c.at[2] + floor.z);
    }
}

TEST_F(CombatPresentationTest, AnExplosionRuleAddsItsEffectAtTheExplosionsPoint)
{
    const int before = floor.getNumChildren();
    spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", 210.0f, 75.0f, 140.0f, 1.0f);
    // More than one child is allowed; the one at index `before` is the first added, and this check
    // makes that index valid.
    ASSERT_GT(floor.getNumChildren(), before);
    DisplayObject* added = floor.getChildAt(before);
    ASSERT_NE(dynamic_cast<ExplosionEffect*>(added), nullptr);
    const std::array<float, 3> world = worldPositionOf(*added);
    EXPECT_FLOAT_EQ(world[0], 210.0f + floor.x);
    EXPECT_FLOAT_EQ(world[1], 75.0f + floor.y);
    EXPECT_FLOAT_EQ(world[2], 140.0f + floor.z);
}

} // namespace
