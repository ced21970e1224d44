/*
 * Checks a block's six faces one concern at a time: their starting values, geometry, links to
 * other faces, add-ons, impact sounds and material colour. Faces are mostly taken from a block by
 * index, and some are built with no block to check the fallback answers. Links occupy four slots
 * per face, and covering a face clears both its links and its add-on. The add-on test swaps in a
 * maker for FakeFaceAddOn, which logs its calls in one shared list, so that list is emptied before
 * each test.
 */
#include "game/world/BlockFace.h"

#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "tests/game/world/FakeFaceAddOn.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>

namespace {

// A terrain type that the factory can make without a terrain or an owner, which lets most of these
// tests work on a loose block.
constexpr std::int32_t rock = 42;

} // namespace

class BlockFaceTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The log outlives a test, and old entries would break the comparisons with exact lists.
        FakeFaceAddOn::calls().clear();
    }
};

TEST_F(BlockFaceTest, DefaultsAndThePathRecordPool)
{
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(pathNodePool().size(), 10000u);
    EXPECT_EQ(pathNodePool()[0].costSoFar, 1e8f);
    EXPECT_EQ(pathNodePool()[0].estimate, 1e8f);
    // The total starts at 0 although both costs start at 1e8, so in a fresh record it is not their
    // sum.
    EXPECT_EQ(pathNodePool()[0].total, 0.0f);
    for (std::int32_t i = 0; i < FaceIndex::count; ++i) {
        const BlockFace* face = block->getFace(i);
        // All the faces of a new block share record 0, so pathNode can be followed even before a
        // search has given the face a record. The value -1 stands for no stamp, no quad and no
        // add-on.
        EXPECT_EQ(face->pathNode, &pathNodePool()[0]);
        EXPECT_EQ(face->searchStamp, -1);
        EXPECT_EQ(face->quadIndex, -1);
        EXPECT_EQ(face->getAddOnType(), -1);
        // Moving over the top costs the plain factor; the other five faces cost half as much
        // again.
        EXPECT_FLOAT_EQ(face->getMoveCostFactor(), i == FaceIndex::top ? 1.0f : 1.5f) << i;
        EXPECT_EQ(face->getLink(0), nullptr);
    }
}

TEST_F(BlockFaceTest, AnchorPointsSitJustInsideEachSide)
{
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    // These numbers describe a cell 50 wide with its corner at (100, 50, 200), but a height of 40.
    // The top anchor must therefore use the height: 50 + 40 - 0.0001 = 89.9999. The side anchors
    // keep the centre's y of 75.
    block->cornerX = 100.0f;
    block->cornerY = 50.0f;
    block->cornerZ = 200.0f;
    block->centreX = 125.0f;
    block->centreY = 75.0f;
    block->centreZ = 225.0f;
    block->height = 40.0f;
    const std::array<std::array<float, 3>, 6> expected { {
        { 125.0f, 89.9999f, 225.0f },
        { 125.0f, 50.0001f, 225.0f },
        { 100.0001f, 75.0f, 225.0f },
        { 149.9999f, 75.0f, 225.0f },
        { 125.0f, 75.0f, 200.0001f },
        { 125.0f, 75.0f, 249.9999f },
    } };
    for (std::int32_t i = 0; i < FaceIndex::count; ++i) {
        const std::array<float, 3> anchor = block->getFace(i)->getAnchorPoint();
        for (int axis = 0; axis < 3; ++axis) {
            // The tolerance is a tenth of the 0.0001 inset, so an anchor lying exactly on the side
            // would fail.
            EXPECT_NEAR(anchor[axis], expected[i][axis], 1e-5f) << "face " << i << " axis " << axis;
        }
    }
    // With no block to measure from, the anchor is the origin.
    BlockFace orphan(nullptr, FaceIndex::top);
    EXPECT_EQ(orphan.getAnchorPoint(), (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
}

TEST_F(BlockFaceTest, BothTrianglesOfEveryFaceLieOnItsSideAndFaceOutward)
{
    auto terrain = liveTerrain(4, 4, 4);
    // Moving the terrain shows that the triangles come out in world coordinates. Cell x 1 starts
    // at 1000 + 50 = 1050 and ends at 1100; cell z 2 runs from 100 to 150.
    terrain->setPosition(1000.0f, 0.0f, 0.0f);
    Block* block = terrain->createBlockAt(rock, 1, 0, 2, 0, -1);
    ASSERT_NE(block, nullptr);
    // Less than the cell's 50, so the top plane has to be taken from the height and lie at 30.
    block->height = 30.0f;
    // The outward normal and the plane coordinate of each side.
    const std::array<std::array<float, 3>, 6> normals { { { 0, 1, 0 }, { 0, -1, 0 }, { -1, 0, 0 }, { 1, 0, 0 },
        { 0, 0, -1 }, { 0, 0, 1 } } };
    const std::array<float, 6> plane { 30.0f, 0.0f, 1050.0f, 1100.0f, 100.0f, 150.0f };
    for (std::int32_t i = 0; i < FaceIndex::count; ++i) {
        for (bool second : { false, true }) {
            const Triangle t = block->getFace(i)->getTriangle(second);
            // The cross product of the two edges. Its sign follows the order of the corners, so a
            // triangle wound the wrong way would point inward and fail.
            const Vector3 n { t.edge1.y * t.edge2.z - t.edge1.z * t.edge2.y,
                t.edge1.z * t.edge2.x - t.edge1.x * t.edge2.z, t.edge1.x * t.edge2.y - t.edge1.y * t.edge2.x };
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A triangle with no area has no normal, and the divisions below would be by zero.
            ASSERT_GT(length, 0.0f);
            EXPECT_NEAR(n.x / length, normals[i][0], 1e-5f) << i;
            EXPECT_NEAR(n.y / length, normals[i][1], 1e-5f) << i;
            EXPECT_NEAR(n.z / length, normals[i][2], 1e-5f) << i;
            // Picks the coordinate along the face's own axis. One corner is enough, because the
            // normal check has already shown that both edges lie flat in that plane.
            const float on = normals[i][0] != 0 ? t.corner0.x : normals[i][1] != 0 ? t.corner0.y : t.corner0.z;
            EXPECT_FLOAT_EQ(on, plane[i]) << i;
        }
    }
}

TEST_F(BlockFaceTest, LinksFillSlotsInOrderAndRefuseCoveredDuplicateAndFifthFaces)
{
    std::unique_ptr<Block> a = createBlock(nullptr, rock, 0, -1);
    std::unique_ptr<Block> b = createBlock(nullptr, rock, 0, -1);
    BlockFace* face = a->getFace(FaceIndex::top);
    // The rows are successive steps on the same face, not separate cases. Each expects the slots
    // left by the one before, so their order matters.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::array<BlockFace*, 4> slots;
    };
    BlockFace* b0 = b->getFace(0);
    BlockFace* b1 = b->getFace(1);
    BlockFace* b2 = b->getFace(2);
    BlockFace* b3 = b->getFace(3);
    BlockFace* b4 = b->getFace(4);
    const Case cases[] = {
        { "first link", [&] { face->link(b0, true); }, { b0, nullptr, nullptr, nullptr } },
        { "a duplicate is ignored", [&] { face->link(b0, true); }, { b0, nullptr, nullptr, nullptr } },
        { "one-way link", [&] { face->link(b1, false); }, { b0, b1, nullptr, nullptr } },
        { "the slots fill up",
            [&] {
                // Slots 0 and 1 are already taken, so these two links use up the last ones.
                face->link(b2, true);
                face->link(b3, true);
            },
            { b0, b1, b2, b3 } },
        { "a fifth face finds no slot", [&] { face->link(b4, true); }, { b0, b1, b2, b3 } },
        { "unlink frees its slot only", [&] { face->unlink(b1, true); }, { b0, nullptr, b2, b3 } },
        { "the freed slot is reused first", [&] { face->link(b4, true); }, { b0, b4, b2, b3 } },
    };
    for (const Case& c : cases) {
        c.act();
        for (std::int32_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(face->getLink(slot), c.slots[static_cast<std::size_t>(slot)]) << c.name << " slot " << slot;
        }
    }
    // Passing true to link also stores the link on the other face, which is why b0 and b4 point
    // back.
    EXPECT_TRUE(b0->isLinkedTo(face));
    // b1 was linked with false, so it never held a link back.
    EXPECT_FALSE(b1->isLinkedTo(face));
    EXPECT_TRUE(b4->isLinkedTo(face));
    // A covered face takes no link, from either side.
    BlockFace* covered = b->getFace(5);
    covered->setCovered(true);
    // Opens a slot first. Otherwise the refusal below could come from full slots and would prove
    // nothing about covering.
    face->unlink(b4, true);
    face->link(covered, true);
    covered->link(face, true);
    EXPECT_FALSE(face->isLinkedTo(covered));
    EXPECT_FALSE(covered->isLinkedTo(face));
    // Becoming covered drops every link both ways.
    face->setCovered(true);
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(face->getLink(slot), nullptr) << slot;
    }
    // The faces at the other end must forget this one too, or they would still lead to a face that
    // is covered.
    EXPECT_FALSE(b0->isLinkedTo(face));
    EXPECT_FALSE(b2->isLinkedTo(face));
}

TEST_F(BlockFaceTest, AnAddOnAttachesOnceOverridesTheValuesAndLeavesWhenCovered)
{
    auto terrain = liveTerrain(4, 4, 4);
    Block* block = terrain->createBlockAt(rock, 1, 0, 1, 0, -1);
    ASSERT_NE(block, nullptr);
    BlockFace* face = block->getFace(FaceIndex::plusX);
    setFaceAddOnMaker(&FakeFaceAddOn::make);
    EXPECT_EQ(face->attachAddOn(99, 1, 0), nullptr);
    EXPECT_EQ(face->attachAddOn(FakeFaceAddOn::refusingType, 1, 0), nullptr);
    // The unknown type 99 logged nothing, so no add-on was made for it. The refusing type was made
    // and then destroyed again, which gives the single entry.
    EXPECT_EQ(FakeFaceAddOn::calls(), (std::vector<std::string> { "destroyed" }));
    FakeFaceAddOn::calls().clear();
    // Cleared so that the check below can be met only by the attach itself.
    terrain->changed = false;
    BlockFaceAddOn* addOn = face->attachAddOn(FakeFaceAddOn::attachingType, 1, 0);
    ASSERT_NE(addOn, nullptr);
    EXPECT_EQ(addOn->face, face);
    EXPECT_TRUE(terrain->changed);
    EXPECT_EQ(terrain->activeFaceAddOns, (std::vector<BlockFaceAddOn*> { addOn }));
    EXPECT_TRUE(block->hasFaceAddOns());
    EXPECT_EQ(face->getAddOnType(), FakeFaceAddOn::attachingType);
    // While attached, the add-on's values replace the face's own: the move cost is 1.2 where a
    // bare side has 1.5, and the strength is 4 where a bare face has 255.
    EXPECT_EQ(face->getStrength(), 4);
    EXPECT_FLOAT_EQ(face->getMoveCostFactor(), 1.2f);
    EXPECT_FLOAT_EQ(face->getSpeedFactor(), 0.7f);
    EXPECT_TRUE(face->isClimbable());
    // A second add-on is refused and the first stays.
    EXPECT_EQ(face->attachAddOn(FakeFaceAddOn::attachingType, 1, 0), nullptr);
    EXPECT_EQ(face->getAddOn(), addOn);
    FakeCharacter character(5);
    face->onCharacterEnter(&character);
    face->onCharacterLeave(&character);
    face->moveBy(2.0f, 0.0f, -3.0f);
    // Covering the face destroys the add-on, so the addOn pointer is not used after this line.
    face->setCovered(true);
    // The exact order matters: the model is removed before the add-on is destroyed. Nothing is
    // logged between start and enter, so the refused second attach did not make an add-on and
    // throw it away.
    EXPECT_EQ(FakeFaceAddOn::calls(),
        (std::vector<std::string> { "start", "enter", "leave", "move 2 0 -3", "remove model", "destroyed" }));
    EXPECT_EQ(face->getAddOn(), nullptr);
    EXPECT_TRUE(terrain->activeFaceAddOns.empty());
    // With the add-on gone the face answers with its own values again.
    EXPECT_EQ(face->getStrength(), 255);
    EXPECT_FALSE(face->isClimbable());
}

TEST_F(BlockFaceTest, ImpactSoundsByTileKindAndType)
{
    // For terrain with visible faces the tile picks the sound, and the type can change that: tile
    // 8 gives snow on rock but dirt on ice. Turret and utility blocks sound like metal whatever
    // the tile, as in the turret row with tile 1, which on terrain gives the default sound. The
    // building row has tile 0 with hidden faces and gets the default, not water.
    struct Case {
        std::int32_t typeCode;
        std::uint8_t kind;
        bool facesVisible;
        std::uint8_t tile;
        const char* prefix;
        int variants;
    };
    const Case cases[] = {
        { rock, BlockKind::terrain, true, 0, "water_slosh", 3 },
        { rock, BlockKind::terrain, true, 32, "impact_dirt", 4 },
        { rock, BlockKind::terrain, true, 4, "impact_sand", 2 },
        { rock, BlockKind::terrain, true, 10, "impact_rock", 4 },
        { BlockType::ice, BlockKind::terrain, true, 8, "impact_dirt", 4 },
        { rock, BlockKind::terrain, true, 8, "impact_snow", 5 },
        { rock, BlockKind::terrain, true, 61, "impact_wood", 2 },
        { rock, BlockKind::terrain, true, 35, "impact_metal", 4 },
        { rock, BlockKind::terrain, true, 1, "impact_default", 3 },
        { rock, BlockKind::turret, true, 1, "impact_metal", 4 },
        { rock, BlockKind::utility, false, 0, "impact_metal", 4 },
        { rock, BlockKind::building, false, 0, "impact_default", 3 },
    };
    for (const Case& c : cases) {
        // Each row starts from a rock block and overwrites its type, kind and visibility, so the
        // sound has to follow the current fields.
        std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
        block->typeCode = static_cast<std::uint8_t>(c.typeCode);
        block->kind = c.kind;
        block->facesVisible = c.facesVisible ? 1 : 0;
        BlockFace* face = block->getFace(FaceIndex::top);
        face->tile = c.tile;
        std::set<std::string> heard;
        // The variant is random, so many draws are gathered in a set. With five evenly drawn
        // variants, the chance of missing one in 200 draws is negligible. Comparing whole sets
        // also catches a number outside 1 to the last variant.
        for (int i = 0; i < 200; ++i) {
            heard.insert(face->getImpactSoundName());
        }
        std::set<std::string> expected;
        for (int v = 1; v <= c.variants; ++v) {
            expected.insert(std::string(c.prefix) + std::to_string(v) + ".wav");
        }
        EXPECT_EQ(heard, expected) << "tile " << int { c.tile } << " kind " << int { c.kind };
    }
    BlockFace orphan(nullptr, FaceIndex::top);
    // Finding the text at position 0 means the name starts with it. The variant number is random
    // and is not compared.
    EXPECT_EQ(orphan.getImpactSoundName().rfind("impact_default", 0), 0u);
}

TEST_F(BlockFaceTest, ImpactSoundsDrawOnlyFromTheCosmeticGenerator)
{
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    const std::int32_t before = syncedRandomCount();
    // Taken by value before the sounds are drawn, so it keeps the state the synced generator had
    // at that moment.
    const RandomGenerator synced = syncedRandomGenerator();
    for (int i = 0; i < 10; ++i) {
        (void)block->getFace(0)->getImpactSoundName();
    }
    EXPECT_EQ(syncedRandomCount(), before);
    RandomGenerator copy = synced;
    RandomGenerator now = syncedRandomGenerator();
    // Drawing changes a generator, so both draws are made on copies. The same next number shows
    // that the state did not move, which the count alone would not prove.
    EXPECT_EQ(copy.nextInt(0, 1000000), now.nextInt(0, 1000000));
}

TEST_F(BlockFaceTest, MaterialColourScalesTheTileBaseByTheFaceColour)
{
    // With a white face the result is the tile's base colour itself. In the tile 4 row green is
    // full and stays 0xB1, red at 128 of 255 comes out about halved at 0x63, and blue at 0 gives
    // 00. This also shows the packing, with red in the high byte and blue in the low one.
    struct Case {
        std::uint8_t tile;
        std::array<std::uint8_t, 3> colour;
        std::uint32_t expected;
    };
    const Case cases[] = {
        { 0, { 255, 255, 255 }, 0x6D999Fu },
        { 15, { 255, 255, 255 }, 0x48572Cu },
        { 4, { 128, 255, 0 }, 0x63B100u },
        { 46, { 255, 255, 255 }, 0xB8B16Bu },
        { 9, { 10, 10, 10 }, 0x090909u },
        { 200, { 255, 255, 255 }, 0x5F594Fu },
    };
    for (const Case& c : cases) {
        // The colour needs only the tile and the face's own colour, so no block is given.
        BlockFace face(nullptr, FaceIndex::top);
        face.tile = c.tile;
        face.setColour(c.colour[0], c.colour[1], c.colour[2]);
        EXPECT_EQ(face.getMaterialColor(), c.expected) << int { c.tile };
    }
}
