/*
 * Checks how a target light takes its orders, turns, lights up and is saved. The fixture places a
 * powered light in the turret world; a test then gives it an order through performActionOnFace or
 * a unit to follow, and steps it with update. An accepted order sets lightTarget and litPoint at
 * once, but the terrain light stays dark until the lamp has turned far enough. Later sight checks
 * may move litPoint to a nearer cell, and the terrain light follows at the next update. The last
 * test edits the saved bytes and reads them back into a fresh block.
 */
#include "engine/core/Log.h"
#include "engine/display/Tube.h"
#include "game/world/BlockFace.h"
#include "game/world/TargetLightBlock.h"
#include "game/world/TerrainLight.h"
#include "tests/game/world/FakeTurretWorld.h"

#include <cmath>

// The lights take their range and reach from their catalogue entries, as in a match.
class TargetLightTest : public TurretWorldTest {
public:
    // Eight cells of 50, which puts the first case of the order test exactly on the limit.
    static constexpr float lightRange = 400.0f;
    static constexpr float lightReach = 150.0f;

    // Builds, places, turns and powers a light. Until placeBlock succeeds the unique_ptr owns it,
    // so a refused light is freed and null comes back; afterwards the terrain has it and the
    // returned pointer is only borrowed.
    TargetLightBlock* light(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t facing = 0)
    {
        auto made = std::make_unique<TargetLightBlock>(terrain.get(), type);
        made->team = ownTeam;
        made->player = 0;
        made->init();
        if (terrain->placeBlock(made.get(), x, y, z) == nullptr) {
            return nullptr;
        }
        TargetLightBlock* placed = made.release();
        placed->setOrientation(facing);
        powerAll();
        return placed;
    }
    // Player 0 is also the player the lights are made for; another number stands for a remote
    // player.
    BlockAction targetOrder(std::int32_t player = 0) const
    {
        BlockAction order;
        order.type = BlockActionType::target;
        order.actingPlayer = player;
        return order;
    }
    // Null when the cell is empty, so callers need a block there before they can aim at its top.
    BlockFace* topOf(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        Block* block = terrain->blockAt(x, y, z);
        return block != nullptr ? block->getFace(FaceIndex::top) : nullptr;
    }
    // Steps the lamp alone; the rest of the terrain does not advance.
    void turns(TargetLightBlock* lamp, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            lamp->update();
        }
    }
};

TEST_F(TargetLightTest, APlaceLightTakesOrdersItCanFollowAndTellsOnlyTheOrderingPlayer)
{
    // The light stands on the floor at (2, 1, 2), its centre at (125, 75, 125).
    struct Case {
        const char* name;
        // The cell whose top face is clicked. The place to be lit is the cell above it.
        std::array<std::int32_t, 3> floorCell;
        std::int32_t player;
        bool powered;
        bool accepted;
        const char* message;
    };
    // Distances run from centre to centre. Floor cell 10 gives x = 525, 400 from the light at 125
    // and just within range; cell 11 gives 450 and is refused. The steep case aims at cell (3, 5,
    // 2), 50 across but 200 up, an angle of about 76 degrees.
    const Case cases[] = {
        { "eight cells away on the level", { 10, 0, 2 }, 0, true, true, nullptr },
        { "further than the range", { 11, 0, 2 }, 0, true, false, TargetLightBlock::tooFar },
        { "thirty cells away", { 15, 0, 15 }, 0, true, false, TargetLightBlock::tooFar },
        { "steeply above the light", { 3, 4, 2 }, 0, true, false, TargetLightBlock::badAngle },
        { "a remote player's refusal shows nothing", { 11, 0, 2 }, 1, true, false, nullptr },
        { "unpowered but accepted", { 6, 0, 2 }, 0, false, true, TargetLightBlock::needsPower },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so that no light, roof or alert of the case before it
        // counts.
        TearDown();
        SetUp();
        TargetLightBlock* lamp = light(TargetLightBlock::placeLightType, 2, 1, 2);
        ASSERT_NE(lamp, nullptr);
        if (!c.powered) {
            lamp->getPower()->setSupplied(0.0f);
        }
        if (c.floorCell[1] > 0) {
            // Above the floor there is no block to click, so one is put there first.
            ASSERT_NE(roofOver(c.floorCell[0], c.floorCell[1], c.floorCell[2]), nullptr);
        }
        BlockFace* face = topOf(c.floorCell[0], c.floorCell[1], c.floorCell[2]);
        ASSERT_NE(face, nullptr);
        // Lack of power does not refuse an order: it is taken and the player is told, so that case
        // expects both a message and true.
        EXPECT_EQ(lamp->performActionOnFace(targetOrder(c.player), face), c.accepted);
        if (c.message != nullptr) {
            EXPECT_EQ(alerts, (std::vector<std::string> { c.message }));
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        if (c.accepted) {
            const std::array<float, 3> expected
                = terrain->cellCentre(c.floorCell[0], c.floorCell[1] + 1, c.floorCell[2]);
            EXPECT_EQ(lamp->lightTarget, expected);
            EXPECT_EQ(lamp->litPoint, expected);
            // A counter already at its interval makes the sight check due at the very next update.
            EXPECT_EQ(lamp->sightCheckCounter, lamp->sightCheckInterval);
        } else {
            // Three times -1 stands for having no place.
            EXPECT_EQ(lamp->lightTarget, (std::array<float, 3> { -1.0f, -1.0f, -1.0f }));
        }
    }
}

TEST_F(TargetLightTest, AFollowLightRefusesPlaceOrdersAndOtherRecordsGoToTheBlock)
{
    TargetLightBlock* lamp = light(TargetLightBlock::followLightType, 2, 1, 2);
    ASSERT_NE(lamp, nullptr);
    // This kind follows units, so an order for a place is turned down, and without an alert.
    EXPECT_FALSE(lamp->performActionOnFace(targetOrder(), topOf(6, 0, 2)));
    BlockAction other;
    other.type = BlockActionType::reload;
    EXPECT_FALSE(lamp->performActionOnFace(other, topOf(6, 0, 2)));
    EXPECT_TRUE(alerts.empty());
    // The target action offered is the light's, for a place, whatever the turret offers.
    const BlockAction* offered = lamp->findAction(BlockActionType::target);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->targetMode(), TargetLightBlock::targetKindPoint);
    EXPECT_EQ(offered->targetTeam(), -1);
    ASSERT_NE(lamp->getTerrainLight(), nullptr);
    EXPECT_FLOAT_EQ(lamp->getTerrainLight()->falloff, TargetLightBlock::followFalloff);
    EXPECT_FLOAT_EQ(lamp->getTerrainLight()->radius, lightReach);
}

TEST_F(TargetLightTest, TheLightComesOnOnceAimedAndABlockedLineLightsTheCellInFrontOnceASecond)
{
    TargetLightBlock* lamp = light(TargetLightBlock::placeLightType, 2, 1, 2);
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->performActionOnFace(targetOrder(), topOf(10, 0, 2)));
    TerrainLight* shining = lamp->getTerrainLight();
    ASSERT_NE(shining, nullptr);
    EXPECT_FLOAT_EQ(shining->radius, lightReach);
    ASSERT_NE(lamp->getWeapon(), nullptr);
    EXPECT_FLOAT_EQ(lamp->getWeapon()->range, lightRange);
    // Turning towards its place (heading 0 to 90, at most 4 degrees a turn), it stays dark.
    lamp->update();
    EXPECT_FLOAT_EQ(shining->intensity, 0.0f);
    std::int32_t turnsToLight = 1;
    // At 4 degrees a turn the full 90 would take 23 turns, a few less with the tolerance, so more
    // than 10 is a loose lower bound. The limit of 200 ends the loop if the light never comes on.
    while (shining->intensity == 0.0f && turnsToLight < 200) {
        lamp->update();
        ++turnsToLight;
    }
    EXPECT_GT(turnsToLight, 10);
    EXPECT_LE(std::fabs(lamp->heading - lamp->aimHeading), TargetLightBlock::alignTolerance);
    EXPECT_FLOAT_EQ(shining->intensity, 1.0f);
    // The terrain light counts in cells, while litPoint is in world units: cell (10, 1, 2) has its
    // centre at (525, 75, 125).
    EXPECT_EQ(shining->cell, (std::array<float, 3> { 10.0f, 1.0f, 2.0f }));
    if (Tube* cone = lamp->getBeam()) {
        EXPECT_FLOAT_EQ(cone->alpha, TargetLightBlock::beamAlphaOn);
    }
    // A wall in the way: the next sight check lights the cell in front of it.
    ASSERT_NE(terrain->createBlockAt(rock, 6, 1, 2, 0, -1), nullptr);
    powerAll();
    // Makes the check due now instead of waiting out the interval.
    lamp->sightCheckCounter = lamp->sightCheckInterval;
    lamp->update();
    EXPECT_EQ(lamp->litPoint, terrain->cellCentre(5, 1, 2));
    // The check moved litPoint only; it takes one more update for the terrain light to move there.
    lamp->update();
    EXPECT_EQ(shining->cell, (std::array<float, 3> { 5.0f, 1.0f, 2.0f }));
    // The wall goes; the light only sees it at the check a second after the last.
    terrain->removeBlockAt(6, 1, 2);
    powerAll();
    // The update that found the wall was the last check. The one after it counts as 1, this loop
    // covers 2 up to the interval less one, and the update after the loop completes the interval.
    for (std::int32_t turn = 2; turn < lamp->sightCheckInterval; ++turn) {
        lamp->update();
        ASSERT_EQ(lamp->litPoint, terrain->cellCentre(5, 1, 2)) << turn;
    }
    lamp->update();
    EXPECT_EQ(lamp->litPoint, terrain->cellCentre(10, 1, 2));
    // Power lost: the light goes out and stops turning.
    lamp->getPower()->setSupplied(0.0f);
    const float heading = lamp->heading;
    lamp->update();
    EXPECT_FLOAT_EQ(shining->intensity, 0.0f);
    EXPECT_EQ(shining->needsRespread, 1);
    EXPECT_FLOAT_EQ(lamp->heading, heading);
    // The aim is set to the present heading, so nothing is left to turn towards.
    EXPECT_FLOAT_EQ(lamp->aimHeading, heading);
}

TEST_F(TargetLightTest, AFollowLightShinesOnItsTargetAndNeverAttacks)
{
    TargetLightBlock* lamp = light(TargetLightBlock::followLightType, 2, 1, 2);
    ASSERT_NE(lamp, nullptr);
    // 200 across and 150 along from the light, so about 250 away and well within the range of 400.
    // Being camouflaged must not hide it from the light.
    FakeTarget* unit = unitAt({ 325.0f, 85.0f, 275.0f });
    unit->camouflaged = true;
    // Throws away the lines of the setup, so that the check below sees those of the 120 turns.
    capture->take();
    turns(lamp, 120);
    EXPECT_EQ(lamp->getTargetUnit(), unit);
    EXPECT_EQ(lamp->lightTarget, unit->centre);
    EXPECT_FLOAT_EQ(lamp->getTerrainLight()->intensity, 1.0f);
    EXPECT_TRUE(unit->hits.empty());
    EXPECT_TRUE(shots.empty());
    for (const std::string& line : capture->take()) {
        EXPECT_EQ(line.rfind(">> block", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind(">> turret", 0), std::string::npos) << line;
    }
    // The target leaves: the light goes out at once and rests.
    terrain->removeCharacter(unit);
    unit->die();
    lamp->update();
    EXPECT_EQ(lamp->getTargetUnit(), nullptr);
    EXPECT_FLOAT_EQ(lamp->getTerrainLight()->intensity, 0.0f);
    EXPECT_EQ(lamp->stateCode, TurretBlock::idleMode);
}

TEST_F(TargetLightTest, ThePlaceOfAPlaceLightIsKeptInItsRecord)
{
    TargetLightBlock* lamp = light(TargetLightBlock::placeLightType, 2, 1, 2);
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->performActionOnFace(targetOrder(), topOf(9, 0, 3)));
    // Any value but zero would do: the copies read below must end with 0, so saved ammunition is
    // not carried over.
    lamp->ammoLeft = 7;
    std::array<std::uint8_t, TurretBlock::recordSize> record {};
    lamp->writeSaveRecord(record);
    // The place is stored as its cell, three 16-bit numbers from byte 34, low byte first. Clicking
    // floor cell (9, 0, 3) saves the cell above it, (9, 1, 3).
    EXPECT_EQ(record[34], 9);
    EXPECT_EQ(record[36], 1);
    EXPECT_EQ(record[38], 3);

    struct Case {
        const char* name;
        std::array<std::int16_t, 3> cell;
        bool kept;
    };
    const Case cases[] = {
        { "a cell of the grid", { 9, 1, 3 }, true },
        { "no place", { -1, 0, 0 }, false },
        { "outside the grid", { 500, 1, 3 }, false },
        { "below the grid", { 3, -4, 3 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = std::make_unique<TargetLightBlock>(terrain.get(), TargetLightBlock::placeLightType);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Going through unsigned keeps the bit pattern: -1 becomes FF FF, and 500, which is
            // 0x01F4, becomes F4 01.
            const auto bits = static_cast<std::uint16_t>(c.cell[axis]);
            record[34 + 2 * axis] = static_cast<std::uint8_t>(bits & 0xFF);
            record[35 + 2 * axis] = static_cast<std::uint8_t>(bits >> 8);
        }
        // A place outside the grid does not spoil the record: reading still succeeds and only the
        // place is dropped.
        EXPECT_TRUE(copy->readSaveRecord(record.data(), record.size()));
        EXPECT_EQ(copy->ammoLeft, 0);
        if (c.kept) {
            EXPECT_EQ(copy->lightTarget, terrain->cellCentre(9, 1, 3));
            EXPECT_EQ(copy->litPoint, copy->lightTarget);
            EXPECT_EQ(copy->sightCheckCounter, copy->sightCheckInterval);
        } else {
            EXPECT_EQ(copy->lightTarget, (std::array<float, 3> { -1.0f, -1.0f, -1.0f }));
        }
    }
}
