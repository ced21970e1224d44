#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sprite.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/Destructable.h"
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
        health.maxHp = 100.0f;
        health.hp = 50.0f;
    }
    std::int32_t characterRace() const override { return race; }
    void poison(float strength, float seconds) override
    {
        done.push_back(formatString("poison %.1f for %.1f", static_cast<double>(strength), static_cast<double>(seconds)));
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
        updatedEachTurn = 1;
    }
    ~SelfDetachingAddOn() override { FakeFaceAddOn::calls().push_back("destroyed"); }
    void update() override
    {
        CallGuard guard(*this);
        face->detachAddOn();
        FakeFaceAddOn::calls().push_back(formatString("after detach, type %d", type));
    }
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
        DelayObject::resetForTests();
        FakeFaceAddOn::calls().clear();
        buildBuildableCatalogue();
        worldHooks().localPlayer = [this] { return localPlayer; };
        faceAddOnHooks().isGamePaused = [this] { return paused; };
        faceAddOnHooks().playSoundAt = [this](const std::string& name, float x, float y, float z) {
            seams.effects.push_back(formatString("sound %s at %.0f %.0f %.0f", name.c_str(), static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(z)));
        };
        faceAddOnHooks().burstPixels = [this](std::int32_t count, std::int32_t, std::int32_t, std::int32_t, float,
                                           float, float, float speed, float spread, float) {
            seams.effects.push_back(formatString(
                "pixels %d speed %.2f spread %.0f", count, static_cast<double>(speed), static_cast<double>(spread)));
        };
    }
    void TearDown() override
    {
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
        ++seams.turn;
        terrain.update();
    }

    SeamRecorder seams;
    LockstepCapture capture;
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
    };
    const Case cases[] = {
        { FaceAddOnType::ladder, FaceIndex::plusX, 255, true },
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
        auto terrain = floorTerrain(4, 4, 4);
        Block* block = terrain->createBlockAt(rock, 1, 1, 1, 1, 0);
        ASSERT_NE(block, nullptr);
        BlockFace* face = block->getFace(c.face);
        face->strength = c.faceStrength;
        BlockFaceAddOn* addOn = face->attachAddOn(c.type, 1, 0);
        EXPECT_EQ(addOn != nullptr, c.attaches) << "type " << c.type << " face " << c.face;
        EXPECT_EQ(face->getAddOnType(), c.attaches ? c.type : -1);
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
    const std::int32_t idBefore = currentSerialNumber();
    BlockFaceAddOn* ladder = side->attachAddOn(FaceAddOnType::ladder, 1, 0);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->id, idBefore + 1);
    EXPECT_TRUE(side->isClimbable());
    EXPECT_FLOAT_EQ(side->getMoveCostFactor(), 1.0f);
    EXPECT_FLOAT_EQ(side->getSpeedFactor(), 2.0f);
    EXPECT_EQ(side->getStrength(), 1);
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
    BlockFaceAddOn lone(loose->getFace(FaceIndex::plusX), FaceAddOnType::ladder);
    EXPECT_EQ(lone.id, -1);
    EXPECT_EQ(lone.getModel(), nullptr);
    EXPECT_EQ(currentSerialNumber(), idBefore + 2);
}

TEST_F(FaceAddOnTest, HitsThroughWallArmour)
{
    struct Case {
        float hit;
        bool armoured;
        float damage;
    };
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
        block->takeHit(nullptr, c.hit, 2.0f, 1.0f, 6.0f);
        EXPECT_FLOAT_EQ(sideBefore - block->hp, c.hit);
    }
}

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
        BlockFaceAddOn addOn(face, FaceAddOnType::ladder);
        auto* model = dynamic_cast<TerrainModel*>(addOn.getModel());
        ASSERT_NE(model, nullptr) << "face " << c.face;
        EXPECT_EQ(model->getParent(), terrain.get());
        EXPECT_FLOAT_EQ(model->rotationX, c.rotationX);
        EXPECT_FLOAT_EQ(model->rotationY, c.rotationY);
        const std::array<float, 3> anchor = face->getAnchorPoint();
        EXPECT_FLOAT_EQ(model->x, anchor[0] + c.offset[0]);
        EXPECT_FLOAT_EQ(model->y, anchor[1] + c.offset[1]);
        EXPECT_FLOAT_EQ(model->z, anchor[2] + c.offset[2]);
        // Any other name is an image of 50 x 50.
        addOn.setModelFile("some_image");
        ASSERT_NE(dynamic_cast<Sprite*>(addOn.getModel()), nullptr);
        addOn.moveBy(0.0f, 10.0f, 0.0f);
        EXPECT_FLOAT_EQ(addOn.getModel()->y, anchor[1] + c.offset[1] + 10.0f);
        addOn.removeModel();
        EXPECT_EQ(addOn.getModel(), nullptr);
    }
}

// ---- the terrain's walk over the updated add-ons ---------------------------------------------

TEST_F(FaceAddOnTest, UpdatedAddOnsRunOnceATurnInListOrderAcrossRestarts)
{
    auto terrain = floorTerrain(6, 4, 6);
    setFaceAddOnMaker(&FakeFaceAddOn::make);
    std::vector<BlockFaceAddOn*> addOns;
    for (std::int32_t x = 0; x < 3; ++x) {
        Block* block = terrain->createBlockAt(rock, x, 1, 1, 1, 0);
        addOns.push_back(block->getFace(FaceIndex::plusZ)->attachAddOn(FakeFaceAddOn::attachingType, 1, 0));
        ASSERT_NE(addOns.back(), nullptr);
    }
    FakeFaceAddOn::calls().clear();
    terrain->changed = false;
    seams.turn = 1;
    EXPECT_FALSE(terrain->updateActiveFaceAddOns(1));
    // The same turn again updates nothing.
    EXPECT_FALSE(terrain->updateActiveFaceAddOns(1));
    const std::vector<std::string> once { "update " + std::to_string(addOns[0]->id),
        "update " + std::to_string(addOns[1]->id), "update " + std::to_string(addOns[2]->id) };
    EXPECT_EQ(FakeFaceAddOn::calls(), once);
    FakeFaceAddOn::calls().clear();
    // A change while walking restarts from the front; nothing is updated twice.
    terrain->markChanged();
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
    ASSERT_NE(face->attachAddOn(9, 1, 0), nullptr);
    ASSERT_EQ(terrain->activeFaceAddOns.size(), 1u);
    terrain->changed = false;
    EXPECT_TRUE(terrain->updateActiveFaceAddOns(1));
    EXPECT_EQ(FakeFaceAddOn::calls(), (std::vector<std::string> { "after detach, type 9", "destroyed" }));
    EXPECT_EQ(face->getAddOn(), nullptr);
    EXPECT_TRUE(terrain->activeFaceAddOns.empty());
}
