/*
 * Attaches ladders, armour, traps, coatings and side lights to block faces in small terrains and
 * checks which faces take them, what they do to hits, movement and visitors, and how they go
 * again. attachAddOn is the usual way in and gives null when the face refuses; detachAddOn removes
 * the add-on and takes it off the terrain's lists. Time is moved by hand in two ways: runSteps
 * ticks the delay manager, which arms mines, and runTurn updates the terrain, which ages coatings.
 * Sounds, bursts and lockstep lines end in recorders, so whole texts are compared.
 */
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sprite.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/Destructable.h"
#include "game/data/GameWeapon.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockFactory.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/LightAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/TerrainModel.h"
#include "game/world/TrapAddOn.h"
#include "tests/game/world/FakeFaceAddOn.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>

namespace {

// Ground for the traps: mines lie on rock and grass, depth charges on water.
constexpr std::int32_t rock = 42;
constexpr std::int32_t grass = 37;
constexpr std::int32_t water = 32;

// A character that records what the coatings do to it.
class ExposedCharacter : public FakeCharacter {
public:
    ExposedCharacter(std::int32_t unitId, std::int32_t team, std::int32_t race)
        : FakeCharacter(unitId, team)
        , race(race)
    {
        // Half of the maximum, so that healing shows as a rise and is not swallowed by the cap.
        health.maxHp = 100.0f;
        health.hp = 50.0f;
    }
    std::int32_t characterRace() const override { return race; }
    // Only noted, with the health untouched, so a change of hp in these tests comes from healing
    // alone.
    void poison(float strength, float seconds) override
    {
        done.push_back(
            formatString("poison %.1f for %.1f", static_cast<double>(strength), static_cast<double>(seconds)));
    }
    void slow(float seconds) override { done.push_back(formatString("slow for %.1f", static_cast<double>(seconds))); }
    IDestructable* destructable() override { return &health; }

    std::int32_t race;
    Destructable<EventDispatcher> health;
    std::vector<std::string> done;
};

// An add-on that detaches itself from inside its update and still reads itself afterwards.
class SelfDetachingAddOn : public BlockFaceAddOn {
public:
    SelfDetachingAddOn(BlockFace* onFace, std::int32_t addOnType)
        : BlockFaceAddOn(onFace, addOnType)
    {
        // Puts the add-on on the terrain's list of add-ons updated each turn; without it update
        // would never be called.
        updatedEachTurn = 1;
    }
    // Writes to the same list as update, so the order of the two entries shows whether the object
    // outlived its own call.
    ~SelfDetachingAddOn() override { FakeFaceAddOn::calls().push_back("destroyed"); }
    void update() override
    {
        // Keeps this object alive until the call returns. Without it the detach on the next line
        // would destroy it, and reading type afterwards would touch freed memory.
        CallGuard guard(*this);
        face->detachAddOn();
        FakeFaceAddOn::calls().push_back(formatString("after detach, type %d", type));
    }
    // Has the signature setFaceAddOnMaker expects; the last two arguments are of no use here and
    // stay unnamed.
    static std::unique_ptr<BlockFaceAddOn> make(std::int32_t type, BlockFace& face, std::int32_t, std::int32_t)
    {
        return std::make_unique<SelfDetachingAddOn>(&face, type);
    }
};

} // namespace

class FaceAddOnTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The delay manager is shared by the whole process, so an arming left by an earlier test
        // would otherwise fire in this one.
        DelayObject::resetForTests();
        // Made after the world reset, which clears the hooks and the line writer.
        seamsHolder = std::make_unique<SeamRecorder>();
        captureHolder = std::make_unique<LockstepCapture>();
        // A static list that outlives each test, so it starts empty here.
        FakeFaceAddOn::calls().clear();
        buildBuildableCatalogue();
        // This hook and the pause hook read the fixture when called, so a test changes the answer
        // by setting the member.
        worldHooks().localPlayer = [this] { return localPlayer; };
        faceAddOnHooks().isGamePaused = [this] { return paused; };
        faceAddOnHooks().playSoundAt = [this](const std::string& name, float x, float y, float z) {
            // Goes to the same list as particles and bursts, which lets one comparison cover the
            // order of sound and picture.
            seams().effects.push_back(formatString("sound %s at %.0f %.0f %.0f", name.c_str(), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(z)));
        };
        // The colour, the position and the last value are left unnamed because the noted text does
        // not use them.
        faceAddOnHooks().burstPixels = [this](std::int32_t count, std::int32_t, std::int32_t, std::int32_t, float,
                                           float, float, float speed, float spread, float) {
            seams().effects.push_back(formatString(
                "pixels %d speed %.2f spread %.0f", count, static_cast<double>(speed), static_cast<double>(spread)));
        };
    }
    void TearDown() override
    {
        // Both recorders go before the base teardown, in the reverse order of their making.
        captureHolder.reset();
        seamsHolder.reset();
        DelayObject::resetForTests();
        WorldTest::TearDown();
    }
    // Runs the default delay manager for whole update steps.
    static void runSteps(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            DelayObject::defaultManager().tick();
        }
    }
    // One executed turn of the terrain.
    void runTurn(Terrain& terrain)
    {
        // The turn number goes up first: an add-on already updated in a turn is skipped, so with
        // the old number nothing would age.
        ++seams().turn;
        terrain.update();
    }

    // Held by pointer so that it can be made in SetUp after the world reset, and not together with
    // the fixture.
    std::unique_ptr<SeamRecorder> seamsHolder;
    std::unique_ptr<LockstepCapture> captureHolder;
    SeamRecorder& seams() { return *seamsHolder; }
    LockstepCapture& capture() { return *captureHolder; }
    // Player 0 owns what the tests lay unless they say otherwise, so by default the device showing
    // the game is the owner's.
    std::int32_t localPlayer = 0;
    bool paused = false;
};

// ---- the base: ladders and wall armour ------------------------------------------------------

TEST_F(FaceAddOnTest, WhichAddOnsAttachToWhichFaces)
{
    struct Case {
        std::int32_t type;
        std::int32_t face;
        std::uint8_t faceStrength;
        bool attaches;
        // Defaults to false, so only the rows about covered faces need to name it.
        bool covered = false;
    };
    const Case cases[] = {
        { FaceAddOnType::ladder, FaceIndex::plusX, 255, true },
        // A covered face has no add-on, whatever the kind.
        { FaceAddOnType::ladder, FaceIndex::plusX, 255, false, true },
        { FaceAddOnType::sideLight, FaceIndex::top, 255, false, true },
        { FaceAddOnType::ladder, FaceIndex::top, 255, false },
        { FaceAddOnType::ladder, FaceIndex::bottom, 255, false },
        { FaceAddOnType::wallArmour, FaceIndex::minusZ, 255, true },
        { FaceAddOnType::wallArmour, FaceIndex::top, 255, false },
        { FaceAddOnType::wallArmour, FaceIndex::plusZ, 1, false },
        { FaceAddOnType::wallArmour, FaceIndex::plusZ, 2, true },
        { FaceAddOnType::ladder, FaceIndex::minusX, 1, false },
        // The side light shows a model but does not count as one: any face strong enough.
        { FaceAddOnType::sideLight, FaceIndex::top, 255, true },
        { FaceAddOnType::sideLight, FaceIndex::plusX, 1, false },
        { 0, FaceIndex::plusX, 255, false },
        { 5, FaceIndex::plusX, 255, false },
        { 8, FaceIndex::plusX, 255, false },
        { 255, FaceIndex::plusX, 255, false },
    };
    for (const Case& c : cases) {
        // A new terrain for each row: the old one goes with its add-ons, which brings the built
        // count back to 0 before the next row is checked.
        auto terrain = floorTerrain(4, 4, 4);
        Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
        ASSERT_NE(block, nullptr);
        BlockFace* face = block->getFace(c.face);
        // Set by hand because strength decides here: armour is refused at 1 and accepted at 2.
        face->strength = c.faceStrength;
        if (c.covered)
            face->setCovered(true);
        BlockFaceAddOn* addOn = face->attachAddOn(c.type, 1, 0);
        EXPECT_EQ(addOn != nullptr, c.attaches) << "type " << c.type << " face " << c.face << " covered " << c.covered;
        // -1 stands for no add-on. Type 0 could not, being one of the types tried above.
        EXPECT_EQ(face->getAddOnType(), c.attaches ? c.type : -1);
        // Read while the terrain still lives: 1 for attached armour, and 0 for refused armour,
        // whose counting was taken back.
        EXPECT_EQ(getBuildableObject(FaceAddOnType::wallArmour)->getBuiltCount(0),
            c.attaches && c.type == FaceAddOnType::wallArmour ? 1 : 0);
    }
    // Every refused add-on was counted and uncounted again.
    EXPECT_EQ(getBuildableObject(FaceAddOnType::wallArmour)->getBuiltCount(0), 0);
}

TEST_F(FaceAddOnTest, LaddersAndArmourReplaceTheFaceValuesAndTakeSerialIds)
{
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    BlockFace* side = block->getFace(FaceIndex::plusX);
    // Read after the block is made, so the ids below count the add-ons alone.
    const std::int32_t idBefore = currentSerialNumber();
    BlockFaceAddOn* ladder = side->attachAddOn(FaceAddOnType::ladder, 1, 0);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->id, idBefore + 1);
    EXPECT_TRUE(side->isClimbable());
    EXPECT_FLOAT_EQ(side->getMoveCostFactor(), 1.0f);
    EXPECT_FLOAT_EQ(side->getSpeedFactor(), 2.0f);
    // The add-on's own strength stands in for that of the face it covers.
    EXPECT_EQ(side->getStrength(), 1);
    // A ladder needs no update per turn, so the terrain's walk does not see it.
    EXPECT_TRUE(terrain->activeFaceAddOns.empty());

    BlockFace* other = block->getFace(FaceIndex::minusZ);
    BlockFaceAddOn* armour = other->attachAddOn(FaceAddOnType::wallArmour, 1, 0);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->id, idBefore + 2);
    // Armour keeps the face's movement values: a side face costs half again.
    EXPECT_FALSE(other->isClimbable());
    EXPECT_FLOAT_EQ(other->getMoveCostFactor(), 1.5f);
    EXPECT_EQ(other->getStrength(), 1);

    // A face of a block outside any terrain: no serial number, no model.
    std::unique_ptr<Block> loose = createBlock(nullptr, rock, 0, -1);
    // Built directly on the face instead of through attachAddOn, so the face does not know it and
    // it ends with the test.
    BlockFaceAddOn lone(loose->getFace(FaceIndex::plusX), FaceAddOnType::ladder);
    EXPECT_EQ(lone.id, -1);
    EXPECT_EQ(lone.getModel(), nullptr);
    // Still two above the start: the lone ladder took no number.
    EXPECT_EQ(currentSerialNumber(), idBefore + 2);
}

TEST_F(FaceAddOnTest, HitsThroughWallArmour)
{
    struct Case {
        float hit;
        bool armoured;
        float damage;
    };
    // Armour takes 3 off a hit of 5, and hits of 1 and less are stopped whole: the damage ends at
    // 0 and does not turn negative, which would heal the block.
    const Case cases[] = {
        { 5.0f, true, 2.0f },
        { 0.5f, true, 0.0f },
        { 1.0f, true, 0.0f },
        { 5.0f, false, 5.0f },
    };
    for (const Case& c : cases) {
        auto terrain = floorTerrain(8, 4, 8);
        Block* block = terrain->createBlockAt(rock, 2, 1, 2, 1, 0);
        ASSERT_NE(block, nullptr);
        if (c.armoured) {
            ASSERT_NE(block->getFace(FaceIndex::plusX)->attachAddOn(FaceAddOnType::wallArmour, 1, 0), nullptr);
        }
        const float before = block->hp;
        // From the +x side.
        block->takeHit(nullptr, c.hit, 6.0f, 1.0f, 2.0f);
        EXPECT_FLOAT_EQ(before - block->hp, c.damage) << "hit " << c.hit;
        // The other sides are not armoured.
        const float sideBefore = block->hp;
        // From (2, 1, 6) the hit comes along +z and meets a bare face: the full amount counts in
        // every row.
        block->takeHit(nullptr, c.hit, 2.0f, 1.0f, 6.0f);
        EXPECT_FLOAT_EQ(sideBefore - block->hp, c.hit);
    }
}

// The model stands one unit off the face along its normal. For the +x face of the block at (1, 1,
// 1) the anchor is at x of about 100, so the model is at about 101.
TEST_F(FaceAddOnTest, ModelsSitOneUnitOutsideTheirFaceTurnedToIt)
{
    struct Case {
        std::int32_t face;
        float rotationX;
        float rotationY;
        std::array<float, 3> offset;
    };
    const Case cases[] = {
        { FaceIndex::top, -90.0f, 0.0f, { 0.0f, 1.0f, 0.0f } },
        { FaceIndex::bottom, 90.0f, 0.0f, { 0.0f, -1.0f, 0.0f } },
        { FaceIndex::minusX, 0.0f, 90.0f, { -1.0f, 0.0f, 0.0f } },
        { FaceIndex::plusX, 0.0f, -90.0f, { 1.0f, 0.0f, 0.0f } },
        { FaceIndex::minusZ, 0.0f, 180.0f, { 0.0f, 0.0f, -1.0f } },
        { FaceIndex::plusZ, 0.0f, 0.0f, { 0.0f, 0.0f, 1.0f } },
    };
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    for (const Case& c : cases) {
        BlockFace* face = block->getFace(c.face);
        // Made on the stack without attaching, so all six faces can be tried on one block, even
        // the top and bottom, which would refuse a ladder.
        BlockFaceAddOn addOn(face, FaceAddOnType::ladder);
        auto* model = dynamic_cast<TerrainModel*>(addOn.getModel());
        ASSERT_NE(model, nullptr) << "face " << c.face;
        // The terrain, not the block, is the parent, so the position is in the terrain's
        // coordinates.
        EXPECT_EQ(model->getParent(), terrain.get());
        EXPECT_FLOAT_EQ(model->rotationX, c.rotationX);
        EXPECT_FLOAT_EQ(model->rotationY, c.rotationY);
        const std::array<float, 3> anchor = face->getAnchorPoint();
        EXPECT_FLOAT_EQ(model->x, anchor[0] + c.offset[0]);
        EXPECT_FLOAT_EQ(model->y, anchor[1] + c.offset[1]);
        EXPECT_FLOAT_EQ(model->z, anchor[2] + c.offset[2]);
        // Any other name is an image of 50 x 50.
        addOn.setModelFile("some_image");
        // The cast shows that the terrain model was replaced by a sprite; the height check below
        // shows that the new one stands at the same place.
        ASSERT_NE(dynamic_cast<Sprite*>(addOn.getModel()), nullptr);
        addOn.moveBy(0.0f, 10.0f, 0.0f);
        EXPECT_FLOAT_EQ(addOn.getModel()->y, anchor[1] + c.offset[1] + 10.0f);
        addOn.removeModel();
        // After removal the pointer is null and does not dangle, so callers can test it.
        EXPECT_EQ(addOn.getModel(), nullptr);
    }
}

// ---- the terrain's walk over the updated add-ons ---------------------------------------------

TEST_F(FaceAddOnTest, UpdatedAddOnsRunOnceATurnInListOrderAcrossRestarts)
{
    auto terrain = floorTerrain(6, 4, 6);
    // Replaces the maker so that attachAddOn creates recording fakes for this type.
    setFaceAddOnMaker(&FakeFaceAddOn::make);
    std::vector<BlockFaceAddOn*> addOns;
    for (std::int32_t x = 0; x < 3; ++x) {
        Block* block = terrain->createBlockAt(rock, x, 1, 1, 1, 0);
        addOns.push_back(block->getFace(FaceIndex::plusZ)->attachAddOn(FakeFaceAddOn::attachingType, 1, 0));
        ASSERT_NE(addOns.back(), nullptr);
    }
    // Drops the entries made while attaching, so the list holds updates only.
    FakeFaceAddOn::calls().clear();
    // Laying blocks and attaching may have set the flag; left set, it would make the walk start
    // over and return true.
    terrain->changed = false;
    seams().turn = 1;
    // False means that the walk ran through without a change to the terrain.
    EXPECT_FALSE(terrain->updateActiveFaceAddOns(1));
    // The same turn again updates nothing.
    EXPECT_FALSE(terrain->updateActiveFaceAddOns(1));
    // The expected order is the order of attaching, which is that of the active list. Lockstep
    // games need such a fixed order.
    const std::vector<std::string> once { "update " + std::to_string(addOns[0]->id),
        "update " + std::to_string(addOns[1]->id), "update " + std::to_string(addOns[2]->id) };
    EXPECT_EQ(FakeFaceAddOn::calls(), once);
    FakeFaceAddOn::calls().clear();
    // A change while walking restarts from the front; nothing is updated twice.
    terrain->markChanged();
    // The walk finds the flag set, clears it, starts again and reports true. The entries still
    // appear once each, because an add-on remembers that turn 2 has been done.
    EXPECT_TRUE(terrain->updateActiveFaceAddOns(2));
    EXPECT_EQ(FakeFaceAddOn::calls(), once);
    EXPECT_FALSE(terrain->changed);
}

TEST_F(FaceAddOnTest, AnAddOnDetachingItselfIsDestroyedOnlyWhenItsCallReturns)
{
    auto terrain = floorTerrain(4, 4, 4);
    setFaceAddOnMaker(&SelfDetachingAddOn::make);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    BlockFace* face = block->getFace(FaceIndex::plusX);
    // Any type will do: the maker set above ignores the kind and hands the number on to the text
    // below.
    ASSERT_NE(face->attachAddOn(9, 1, 0), nullptr);
    ASSERT_EQ(terrain->activeFaceAddOns.size(), 1u);
    terrain->changed = false;
    // True because the detach during the walk counts as a change. The walk must then drop its
    // place in a list that has become shorter.
    EXPECT_TRUE(terrain->updateActiveFaceAddOns(1));
    // The object still reads its type after the detach, and its destructor runs later, once the
    // guard is released.
    EXPECT_EQ(FakeFaceAddOn::calls(), (std::vector<std::string> { "after detach, type 9", "destroyed" }));
    EXPECT_EQ(face->getAddOn(), nullptr);
    EXPECT_TRUE(terrain->activeFaceAddOns.empty());
}

// ---- traps -----------------------------------------------------------------------------------

TEST_F(FaceAddOnTest, TrapsOnlyGoOnTheTopOfTheirGround)
{
    struct Case {
        std::int32_t type;
        std::int32_t ground;
        std::int32_t face;
        bool attaches;
    };
    const Case cases[] = {
        { FaceAddOnType::landMine, grass, FaceIndex::top, true },
        { FaceAddOnType::landMine, grass, FaceIndex::plusX, false },
        { FaceAddOnType::landMine, water, FaceIndex::top, false },
        { FaceAddOnType::depthCharge, water, FaceIndex::top, true },
        { FaceAddOnType::depthCharge, grass, FaceIndex::top, false },
        { FaceAddOnType::depthCharge, water, FaceIndex::minusZ, false },
    };
    for (const Case& c : cases) {
        auto terrain = floorTerrain(4, 4, 4);
        Block* block = terrain->createBlockAt(c.ground, 1, 1, 1, 1, 0);
        ASSERT_NE(block, nullptr);
        BlockFace* face = block->getFace(c.face);
        // The face's strength does not matter to a trap.
        face->strength = 0;
        EXPECT_EQ(face->attachAddOn(c.type, 1, 0) != nullptr, c.attaches) << "type " << c.type << " on " << c.ground;
    }
}

TEST_F(FaceAddOnTest, AMineArmsAfterFiveSecondsAndGoesOffUnderTheFirstEnemy)
{
    auto terrain = floorTerrain(6, 4, 6);
    Block* block = terrain->createBlockAt(rock, 2, 1, 2, 1, 0);
    BlockFace* top = block->getFace(FaceIndex::top);
    // Counted before attaching, since every device must make the same number of synchronised
    // draws.
    const std::int32_t drawsBefore = syncedRandomCount();
    auto* trap = dynamic_cast<TrapAddOn*>(top->attachAddOn(FaceAddOnType::landMine, 1, 0));
    ASSERT_NE(trap, nullptr);
    // One synchronised draw: the model's turn.
    EXPECT_EQ(syncedRandomCount(), drawsBefore + 1);
    ASSERT_NE(trap->getWeapon(), nullptr);
    EXPECT_EQ(trap->armed, 0);
    EXPECT_EQ(getBuildableObject(FaceAddOnType::landMine)->getBuiltCount(0), 1);
    ExposedCharacter enemy(5, 2, 1);
    ExposedCharacter ally(6, 1, 1);
    // Rounded, because the float product may lie just under a whole number and a plain cast would
    // lose a step. Five seconds at a rate of 30 give 150 steps.
    const int armingSteps = static_cast<int>(std::lround(TrapAddOn::armingSeconds * frameRate()));
    // Stops one step short, so that the enemy's entry falls on the last moment before arming and
    // must leave the trap in place.
    runSteps(armingSteps - 1);
    top->onCharacterEnter(&enemy);
    EXPECT_EQ(top->getAddOn(), trap);
    EXPECT_TRUE(seams().effects.empty());
    runSteps(1);
    EXPECT_EQ(trap->armed, 1);
    // 125 is the middle of cell 2, (2 + 0.5) x 50, and 100 is the top of layer 1. The glow hangs
    // 10 above the beep.
    EXPECT_EQ(seams().effects,
        (std::vector<std::string> { "sound beep.wav at 125 100 125", "particle 18 (255 51 0) 20 at 125 110 125" }));
    seams().effects.clear();
    // The ally has the trap's team 1, and the enemy has team 2: armed or not, the trap stays for
    // its own side.
    top->onCharacterEnter(&ally);
    EXPECT_EQ(top->getAddOn(), trap);
    // Throws away the lines written so far, so that lines[0] below is the blast.
    capture().take();
    top->onCharacterEnter(&enemy);
    // Going off uses the trap up: it leaves its face and, as the next check shows, its owner's
    // built count.
    EXPECT_EQ(top->getAddOn(), nullptr);
    EXPECT_EQ(getBuildableObject(FaceAddOnType::landMine)->getBuiltCount(0), 0);
    const std::vector<std::string> lines = capture().take();
    ASSERT_GE(lines.size(), 1u);
    // The blast at the anchor point with the weapon's aoe, force and damage roll, then the
    // blocks it damages.
    EXPECT_EQ(lines[0],
        ">> apply force to area: 125.000000, 99.999901, 125.000000 ... rad = 150.000000, force = 1.000000, dmg = "
        "97.523178");
    EXPECT_EQ(lines[1], ">> 102: take 19.745806 damage (type = 42, piercing = 0.000000) -- srands = 2, checksum = 0");
    // The terrain's ground burst 20 above the anchor, the two bursts and the pixels.
    EXPECT_EQ(seams().effects,
        (std::vector<std::string> { "burst 4 x20 (66 46 34) 1 at 125 105 125 spread 15",
            "burst 12 x3 (255 136 0) 8 at 125 120 125 spread 20", "burst 0 x10 (-1 -1 -1) 36 at 125 120 125 spread 30",
            "pixels 15 speed 0.75 spread 15" }));
}

TEST_F(FaceAddOnTest, ArmingWhileBuildingPausedBeepsAndTheOwnerOnlyModel)
{
    // Laid while the terrain is still being built: armed at once, nothing scheduled.
    {
        // Made directly and not by floorTerrain, so the terrain is still in its building stage.
        auto terrain = std::make_unique<RecordingTerrain>(4, 4, 4);
        Block* block = terrain->createBlockAt(rock, 1, 0, 1, 1, 0);
        auto* trap
            = dynamic_cast<TrapAddOn*>(block->getFace(FaceIndex::top)->attachAddOn(FaceAddOnType::landMine, 1, 0));
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->armed, 1);
        // Nothing is pending, so the trap was armed straight away and not by a very short delay.
        EXPECT_EQ(DelayObject::defaultManager().pendingCount(), 0u);
    }
    // Arming while the game is paused is silent; a depth charge never glows.
    {
        auto terrain = floorTerrain(4, 4, 4);
        Block* pool = terrain->createBlockAt(water, 1, 1, 1, 1, 0);
        auto* charge
            = dynamic_cast<TrapAddOn*>(pool->getFace(FaceIndex::top)->attachAddOn(FaceAddOnType::depthCharge, 1, 0));
        ASSERT_NE(charge, nullptr);
        paused = true;
        // Called directly instead of waiting for the delay, so that the pause flag is the sole
        // difference between the two calls.
        charge->arm();
        EXPECT_TRUE(seams().effects.empty());
        paused = false;
        charge->arm();
        // One entry only: the sound without the particle a mine adds. It comes from a height of
        // 85, 15 under the top of a rock in the same layer.
        EXPECT_EQ(seams().effects, (std::vector<std::string> { "sound beep.wav at 75 85 75" }));
    }
    // Only the owner's device shows the trap.
    struct Case {
        std::int32_t owner;
        float alpha;
    };
    // The local player is 0. For owner 3 the model still exists but has alpha 0, so all devices
    // build the same objects and differ in the picture only.
    for (const Case c : { Case { 0, 1.0f }, Case { 3, 0.0f } }) {
        auto terrain = floorTerrain(4, 4, 4);
        Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, c.owner);
        BlockFaceAddOn* trap = block->getFace(FaceIndex::top)->attachAddOn(FaceAddOnType::landMine, 1, c.owner);
        ASSERT_NE(trap, nullptr);
        ASSERT_NE(trap->getModel(), nullptr);
        EXPECT_FLOAT_EQ(trap->getModel()->alpha, c.alpha) << "owner " << c.owner;
    }
}

TEST_F(FaceAddOnTest, ATrapWhoseBlastRemovesItsBlockIsNotDetachedTwice)
{
    auto terrain = floorTerrain(6, 4, 6);
    terrain->neutralBlocksDamageable = true;
    Block* block = terrain->createBlockAt(rock, 2, 1, 2, 2, 0);
    // One hit point, so the trap's own blast is sure to break the block under it.
    block->hp = 1.0f;
    BlockFace* top = block->getFace(FaceIndex::top);
    auto* trap = dynamic_cast<TrapAddOn*>(top->attachAddOn(FaceAddOnType::landMine, 1, 0));
    ASSERT_NE(trap, nullptr);
    // Armed by hand, which spares the five seconds of ticks.
    trap->armed = 1;
    ExposedCharacter enemy(5, 2, 1);
    top->onCharacterEnter(&enemy);
    // The block is marked as removed and can still be read here, because its deletion is put off.
    EXPECT_NE(block->removed, 0);
    EXPECT_EQ(top->getAddOn(), nullptr);
    // Exactly 0: both the blast and the removal of the block try to clear the face, and a second
    // detach would count the mine out twice.
    EXPECT_EQ(getBuildableObject(FaceAddOnType::landMine)->getBuiltCount(0), 0);
}

TEST_F(FaceAddOnTest, ATrapWithoutAWeaponNeverGoesOff)
{
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    BlockFace* top = block->getFace(FaceIndex::top);
    auto* trap = dynamic_cast<TrapAddOn*>(top->attachAddOn(FaceAddOnType::landMine, 1, 0));
    ASSERT_NE(trap, nullptr);
    // The trap is armed and an enemy steps on it, so the missing weapon is all that can hold it
    // back.
    trap->weapon.reset();
    trap->armed = 1;
    ExposedCharacter enemy(5, 2, 1);
    top->onCharacterEnter(&enemy);
    EXPECT_EQ(top->getAddOn(), trap);
    // No line at all: the entry must not announce a blast that does not happen.
    EXPECT_TRUE(capture().take().empty());
}

// ---- radioactive coatings ----------------------------------------------------------------------

TEST_F(FaceAddOnTest, CoatingsHealZomblocksAndPoisonThenSlowEnemies)
{
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    BlockFace* top = block->getFace(FaceIndex::top);
    ASSERT_NE(top->attachAddOn(FaceAddOnType::radioactive, 1, -1), nullptr);
    struct Case {
        std::int32_t team;
        std::int32_t race;
        float hp;
        std::vector<std::string> done;
    };
    // Race 2 gains 2 points on either team. For race 1 the team decides: an ally of the coating's
    // team 1 is left alone, an enemy is poisoned first and slowed second.
    const Case cases[] = {
        { 2, 2, 52.0f, {} },
        { 1, 2, 52.0f, {} },
        { 1, 1, 50.0f, {} },
        { 2, 1, 50.0f, { "poison 1.0 for 5.0", "slow for 3.0" } },
    };
    for (const Case& c : cases) {
        // A new character for each row, again at 50 of 100, so healing does not add up. The
        // coating stays on the face through all four visits.
        ExposedCharacter character(7, c.team, c.race);
        top->onCharacterEnter(&character);
        EXPECT_FLOAT_EQ(character.health.hp, c.hp) << "team " << c.team << " race " << c.race;
        EXPECT_EQ(character.done, c.done) << "team " << c.team << " race " << c.race;
    }
}

TEST_F(FaceAddOnTest, ACoatingLivesEightToTenSecondsFadesAndLeavesTheTurnItRunsOut)
{
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
    BlockFace* top = block->getFace(FaceIndex::top);
    const std::int32_t drawsBefore = syncedRandomCount();
    auto* coating = dynamic_cast<RadioactiveAddOn*>(top->attachAddOn(FaceAddOnType::radioactive, 1, -1));
    ASSERT_NE(coating, nullptr);
    // One synchronised draw, for the life, so all devices agree on the turn the coating goes.
    EXPECT_EQ(syncedRandomCount(), drawsBefore + 1);
    EXPECT_GE(coating->secondsLeft, RadioactiveAddOn::leastLife);
    EXPECT_LE(coating->secondsLeft, RadioactiveAddOn::mostLife);
    // Unlike a ladder it needs the terrain's turns to age, so it has to be on the active list.
    EXPECT_EQ(terrain->activeFaceAddOns, (std::vector<BlockFaceAddOn*> { coating }));
    ASSERT_NE(dynamic_cast<Sprite*>(coating->getModel()), nullptr);

    // Two seconds in, a renewal gives a fresh life counted from then.
    const int stepsPerSecond = static_cast<int>(std::lround(frameRate()));
    for (int i = 0; i < 2 * stepsPerSecond; ++i) {
        runTurn(*terrain);
    }
    // With more than 7.5 seconds left the alpha stays at 0.75; below that it falls with the life,
    // so 6 seconds left give 0.6.
    EXPECT_FLOAT_EQ(coating->getModel()->alpha, std::min(coating->secondsLeft / 10.0f, 0.75f));
    // Replaces the rest of the life and does not add to it, which is why the new value still lies
    // within the limits of a first life.
    coating->renew();
    const float life = coating->secondsLeft;
    EXPECT_GE(life, RadioactiveAddOn::leastLife);
    EXPECT_LE(life, RadioactiveAddOn::mostLife);
    int turns = 0;
    // The limit of 20 seconds, twice the longest life, ends the loop if the coating never leaves.
    while (top->getAddOn() != nullptr && turns < 20 * stepsPerSecond) {
        runTurn(*terrain);
        ++turns;
    }
    EXPECT_EQ(top->getAddOn(), nullptr);
    EXPECT_TRUE(terrain->activeFaceAddOns.empty());
    // Gone on the turn its life ran out, not before.
    EXPECT_NEAR(static_cast<float>(turns), life * frameRate(), 1.0f);
}

// ---- side lights -----------------------------------------------------------------------------

TEST_F(FaceAddOnTest, ASideLightShinesAlongItsFaceUntilItGoes)
{
    auto terrain = floorTerrain(6, 4, 6);
    Block* block = terrain->createBlockAt(rock, 2, 1, 3, 1, 0);
    BlockFace* side = block->getFace(FaceIndex::minusZ);
    auto* lamp = dynamic_cast<LightAddOn*>(side->attachAddOn(FaceAddOnType::sideLight, 1, 0));
    ASSERT_NE(lamp, nullptr);
    TerrainLight* light = lamp->getLight();
    ASSERT_NE(light, nullptr);
    // The lamp registers its light with the terrain when attached; the list holds plain pointers,
    // so the lamp has to take it out again before it goes.
    EXPECT_EQ(terrain->terrainLights, (std::vector<TerrainLight*> { light }));
    // The light shines the way the lamp's face looks, so its direction is simply the face index.
    EXPECT_EQ(light->direction, FaceIndex::minusZ);
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
    EXPECT_FLOAT_EQ(light->radius, 400.0f);
    // Grid coordinates of the block, kept as floats, and not a world position.
    EXPECT_EQ(light->cell, (std::array<float, 3> { 2.0f, 1.0f, 3.0f }));
    side->detachAddOn();
    EXPECT_TRUE(terrain->terrainLights.empty());
}
