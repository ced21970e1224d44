/*
 * Checks the visible side of turrets: the recoil of the head, its tint, the range display, and the
 * crackle and bolts of the multi-hit kinds. Each test places a turret in the fixture's terrain,
 * triggers the look, and where it animates steps the clocked animators by hand, one call for one
 * frame. Several tests read the count of synced random draws before and after, because a look that
 * drew from that shared generator would change the simulation.
 */
#include "engine/core/AnimatorObject.h"
#include "engine/display/Sphere.h"
#include "engine/display/Sprite.h"
#include "engine/display/Quad.h"
#include "engine/display/Tube.h"
#include "engine/effects/LightningEffect.h"
#include "game/world/MultiHitTurretBlock.h"
#include "game/world/TerrainModel.h"
#include "tests/game/world/FakeTurretWorld.h"

#include <cmath>

namespace {

// Counts of the display children by kind.
struct Parts {
    std::int32_t tubes = 0;
    std::int32_t spheres = 0;
    std::int32_t sprites = 0;
    std::int32_t quads = 0;
};

// Looks at direct children only, not at their descendants. The casts also accept derived classes,
// so the counts tell what a child can be used as and need not add up to the number of children.
Parts partsOf(DisplayObject& container)
{
    Parts parts;
    for (std::int32_t i = 0; i < container.getNumChildren(); ++i) {
        DisplayObject* child = container.getChildAt(i);
        parts.tubes += dynamic_cast<Tube*>(child) != nullptr ? 1 : 0;
        parts.spheres += dynamic_cast<Sphere*>(child) != nullptr ? 1 : 0;
        parts.sprites += dynamic_cast<Sprite*>(child) != nullptr ? 1 : 0;
        parts.quads += dynamic_cast<Quad*>(child) != nullptr ? 1 : 0;
    }
    return parts;
}

} // namespace

class TurretLooksTest : public TurretWorldTest {
public:
    static constexpr std::int32_t howitzer = 80;
};

TEST_F(TurretLooksTest, TheHeadKicksBackAndReturnsWithoutMovingTheMuzzleOrDrawing)
{
    TurretBlock* turret = place(howitzer, 4, 1, 4);
    ASSERT_NE(turret, nullptr);
    TerrainModel* head = turret->getHeadModel();
    ASSERT_NE(head, nullptr);
    FakeTarget* unit = unitAt({ turret->centreX + 300.0f, turret->centreY, turret->centreZ });
    turret->setTargetUnit(unit);
    // The aim is worked out first and then copied into the current heading and elevation, so the
    // turret points at its target at once instead of turning there over several turns.
    turret->aimAt(unit->centre[0], unit->centre[1], unit->centre[2]);
    turret->heading = turret->aimHeading;
    turret->elevation = turret->aimElevation;
    turret->startAttack();
    turret->updateMuzzlePoint(0);
    // The resting point and the draw count are taken after the attack has started but before the
    // first frame, so the attack's own draws are not charged to the recoil.
    const std::array<float, 3> atRest = turret->muzzlePoint;
    const std::int32_t draws = syncedRandomCount();
    // Out over 0.2 x 0.8 s (about 5 frames at 30), back over 0.64 s (about 19 frames).
    float deepest = 0.0f;
    // The kick lasts 0.16 s, or 4.8 frames, so the deepest point falls between two frames and the
    // head is already returning on the sixth. That is why the minimum is kept and the tolerance is
    // half a unit.
    for (std::int32_t frame = 0; frame < 6; ++frame) {
        AnimatorObject::updateClockedAnimators();
        deepest = std::min(deepest, head->pivot.z);
    }
    EXPECT_NEAR(deepest, -turret->recoilDistance, 0.5f);
    turret->updateMuzzlePoint(0);
    // Compared exactly and not within a tolerance: the muzzle must not depend on the drawn pivot
    // even in the last bit.
    EXPECT_EQ(turret->muzzlePoint, atRest);
    // With the six frames above this makes 36, well past the 24 frames that the whole 0.8 s
    // movement needs.
    for (std::int32_t frame = 0; frame < 30; ++frame) {
        AnimatorObject::updateClockedAnimators();
    }
    EXPECT_NEAR(head->pivot.z, 0.0f, 1e-3f);
    EXPECT_EQ(syncedRandomCount(), draws);
}

TEST_F(TurretLooksTest, TheHeadTakesTheBlocksTintAndGoesDarkWhileDisabled)
{
    TurretBlock* turret = place(howitzer, 4, 1, 4);
    ASSERT_NE(turret, nullptr);
    turret->setColour(10, 20, 30);
    EXPECT_EQ(turret->getHeadModel()->color, (std::array<std::uint8_t, 3> { 10, 20, 30 }));
    turret->disabled = 1;
    // The colour has to be set again, because the test relies on this call, not on the flag alone,
    // to darken the head. The same tint now yields black.
    turret->setColour(10, 20, 30);
    EXPECT_EQ(turret->getHeadModel()->color, (std::array<std::uint8_t, 3> { 0, 0, 0 }));
}

TEST_F(TurretLooksTest, TheRangeDisplayShowsTheReachInTheMountingPlane)
{
    // One turret runs through all the cases. The parts are listed as tubes, spheres, sprites and
    // quads, so { 2, 0, 2, 1 } means two tubes, two sprites and one quad.
    struct Case {
        const char* name;
        float range;
        float elevationLimit;
        std::int32_t facing;
        bool shown;
        Parts parts;
        // Only the x and z angles are compared, since the display spins about y.
        std::array<float, 3> rotation;
    };
    const Case cases[] = {
        { "no range", 0.0f, 45.0f, 0, false, {}, {} },
        { "too far to show", 5000.0f, 45.0f, 0, false, {}, {} },
        { "a floor turret's fan", 900.0f, 45.0f, 0, true, { 2, 0, 2, 1 }, { 0.0f, 0.0f, 0.0f } },
        { "a wall turret's fan on +z", 900.0f, 45.0f, 4, true, { 2, 0, 2, 1 }, { 90.0f, 0.0f, 0.0f } },
        { "a wall turret's fan on -x", 900.0f, 30.0f, 3, true, { 2, 0, 2, 1 }, { 0.0f, 0.0f, 90.0f } },
        { "no elevation limit: a sphere", 900.0f, -1.0f, 2, true, { 2, 1, 0, 0 }, { 0.0f, 0.0f, 0.0f } },
    };
    TurretBlock* turret = place(howitzer, 4, 1, 4);
    ASSERT_NE(turret, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        turret->getWeapon()->range = c.range;
        turret->elevationLimit = c.elevationLimit;
        turret->setOrientation(c.facing);
        DisplayObject* shown = turret->createRangeDisplay();
        // Being fatal, this also guarantees that a null display below was an expected one, so
        // skipping the case hides nothing.
        ASSERT_EQ(shown != nullptr, c.shown);
        if (shown == nullptr) {
            continue;
        }
        const Parts parts = partsOf(*shown);
        EXPECT_EQ(parts.tubes, c.parts.tubes);
        EXPECT_EQ(parts.spheres, c.parts.spheres);
        EXPECT_EQ(parts.sprites, c.parts.sprites);
        EXPECT_EQ(parts.quads, c.parts.quads);
        EXPECT_FLOAT_EQ(shown->rotationX, c.rotation[0]);
        EXPECT_FLOAT_EQ(shown->rotationZ, c.rotation[2]);
        // The ring has to be the first child, as the radius and height checks below reach it by
        // its index.
        auto* ring = dynamic_cast<Tube*>(shown->getChildAt(0));
        ASSERT_NE(ring, nullptr);
        // The radius is the reach projected onto the mounting plane: a range of 900 with a limit
        // of 45 degrees gives about 636.4, and with 30 degrees about 779.4. The sphere case has a
        // limit of -1, whose absolute value counts as one degree and gives about 899.9.
        const auto limit = static_cast<double>(std::fabs(c.elevationLimit)) * 3.14159265358979 / 180.0;
        EXPECT_NEAR(ring->upperRadius, static_cast<float>(std::cos(limit)) * c.range, 0.05f);
        EXPECT_FLOAT_EQ(ring->y, -0.5f);
        // It spins a degree per 30th of a second.
        const float before = shown->rotationY;
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::updateClockedAnimators();
        EXPECT_NEAR(shown->rotationY - before, 2.0f, 1e-3f);
        // The animations are stopped before the display is destroyed, and the pending deletions
        // are run at once, so no animator still works on this display when the next case steps the
        // clock.
        stopAnimationsOf(shown, true);
        shown->destroy(false);
        Object::runPendingDeletions();
    }
    // Without a weapon there is nothing to show.
    std::unique_ptr<TurretBlock> bare = std::make_unique<TurretBlock>(nullptr, howitzer);
    EXPECT_EQ(bare->createRangeDisplay(), nullptr);
}

TEST_F(TurretLooksTest, TheElectroTurretCrackleIsALookOnlyOfTurretsInATerrain)
{
    // Without a terrain the block is of the same class but carries no crackle, which shows that
    // the effect depends on the terrain and not on the type alone.
    std::unique_ptr<Block> loose = createBlock(nullptr, 116, ownTeam, 0);
    ASSERT_NE(dynamic_cast<MultiHitTurretBlock*>(loose.get()), nullptr);
    EXPECT_EQ(static_cast<MultiHitTurretBlock*>(loose.get())->getCrackle(), nullptr);
    // Built in a terrain: the two idle timers are its only draws of generator B.
    const std::int32_t draws = syncedRandomCount();
    auto* electro = place<MultiHitTurretBlock>(116, 5, 1, 5);
    ASSERT_NE(electro, nullptr);
    EXPECT_EQ(syncedRandomCount() - draws, 2);
    LightningEffect* crackle = electro->getCrackle();
    ASSERT_NE(crackle, nullptr);
    EXPECT_FLOAT_EQ(crackle->y, MultiHitTurretBlock::crackleHeight);
    // As a child of the block's model, the crackle is not among the terrain's direct children,
    // which is where the next test looks for bolts.
    EXPECT_EQ(crackle->getParent(), electro->getModel());
    // The ward, the other multi-hit kind, has none.
    auto* ward = place<MultiHitTurretBlock>(136, 7, 1, 7);
    ASSERT_NE(ward, nullptr);
    EXPECT_EQ(ward->getCrackle(), nullptr);
}

TEST_F(TurretLooksTest, TheElectroTurretsFirstStrikeLeavesABoltInTheTerrainAndDrawsNothingShared)
{
    // Counts the terrain's bolts outside the blocks' models.
    auto bolts = [this](std::vector<LightningEffect*>& found) {
        // Cleared first, so a vector can be passed in again without keeping old pointers.
        found.clear();
        for (std::int32_t i = 0; i < terrain->getNumChildren(); ++i) {
            if (auto* bolt = dynamic_cast<LightningEffect*>(terrain->getChildAt(i))) {
                found.push_back(bolt);
            }
        }
    };
    struct Case {
        std::int32_t type;
        std::size_t bolts;
    };
    // The ward strikes three and draws no bolt; the electro kind one bolt to its one unit.
    const Case cases[] = { { 136, 0u }, { 116, 1u } };
    // A negative value marks that no baseline exists yet. The ward, which runs first, sets it, and
    // the electro turret is measured against it.
    std::int32_t drawsPerStrike = -1;
    std::int32_t column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* turret = place<MultiHitTurretBlock>(c.type, column, 1, 4);
        // The second turret stands eight cells further along x, at column 10.
        column += 8;
        ASSERT_NE(turret, nullptr);
        // With a chance of 1 the outcome does not hang on the roll, yet the roll is still expected
        // to be drawn and counted.
        turret->multiHitChance = 1.0f;
        std::vector<FakeTarget*> three;
        for (std::int32_t i = 0; i < 3; ++i) {
            // The units stand 60, 80 and 100 away along x and one unit to the side. The farthest
            // becomes the target.
            three.push_back(unitAt(
                { turret->centreX + 60.0f + 20.0f * static_cast<float>(i), turret->centreY, turret->centreZ + 1.0f }));
        }
        turret->setTargetUnit(three[2]);
        std::vector<LightningEffect*> before;
        bolts(before);
        const std::int32_t draws = syncedRandomCount();
        turret->startAttack();
        std::vector<LightningEffect*> after;
        bolts(after);
        // The difference is checked, not the total, because bolts stay in the terrain after the
        // attack.
        ASSERT_EQ(after.size() - before.size(), c.bolts);
        // The bolt is a look: each unit struck costs the same draws of generator B (its chance
        // draw and the turret's own attack), with a bolt or without.
        const std::int32_t struck = c.type == 116 ? 1 : 3;
        // Integer division would hide a leftover draw, so the next check asks for a remainder of
        // zero. Seven draws over three units would give 2 here and fail there.
        const std::int32_t perStrike = (syncedRandomCount() - draws) / struck;
        EXPECT_EQ((syncedRandomCount() - draws) % struck, 0);
        if (drawsPerStrike < 0) {
            drawsPerStrike = perStrike;
        }
        EXPECT_EQ(perStrike, drawsPerStrike);
        // Forgotten when the attack ends; it stays in the terrain.
        EXPECT_EQ(turret->getStrikeBolt(), nullptr);
        if (c.bolts == 1u) {
            // Taken as the new bolt because it is the last one found when walking the children in
            // order.
            const LightningEffect* bolt = after.back();
            EXPECT_FLOAT_EQ(bolt->thickness, 1.0f);
            EXPECT_EQ(bolt->depth, 4);
            EXPECT_TRUE(bolt->isPlaying());
        }
        // The fakes are taken out of the terrain and the target is cleared before the units are
        // freed; otherwise both would hold dangling pointers when the next case runs.
        for (auto& u : units) {
            terrain->removeCharacter(u.get());
        }
        turret->setTargetUnit(nullptr);
        units.clear();
    }
}
