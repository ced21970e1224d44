/*
 * Runs a wall's actions (repair, paint, get, mark and the barracks upgrade) and checks the byte
 * record that a block is saved to and read back from. The action tests build a BlockAction with
 * record(), pass it to performAction, then read the result from the block, the two players'
 * wallets or the hooks. The return value says whether the block handled the action, which can be
 * true even when nothing changed. The fixture opens the wallets before a test starts and drops the
 * terrain first when it ends. The record tests check single bytes, a write-read-write round trip
 * and a golden text.
 */
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/TreeStructure.h"
#include "tests/game/world/GoldenText.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Type code handed to the factory and the terrain, and also the value expected in byte 0 of a
// saved record.
constexpr std::int32_t wall = 54;
constexpr std::int32_t localPlayer = 0;
constexpr std::int32_t otherPlayer = 1;

// Writes two lowercase digits per byte with no separator, so byte n is found at characters 2n and
// 2n + 1. The golden test relies on this when it reads byte 24 with substr(48, 2).
std::string hex(const BlockRecord& record)
{
    std::string out;
    // Two digits and the terminating zero need three characters, and a byte value cannot print as
    // more than two digits.
    char byte[4];
    for (std::uint8_t value : record) {
        std::snprintf(byte, sizeof byte, "%02x", value);
        out += byte;
    }
    return out;
}

// Without a parameters argument all five floats are zero. Fields not set here keep the defaults of
// BlockAction.
BlockAction record(std::int32_t type, std::int32_t player, std::array<float, 5> parameters = {})
{
    BlockAction action;
    action.type = type;
    action.actingPlayer = player;
    action.parameters = parameters;
    return action;
}

class BlockActionTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so currency, wallets and terrain
        // exist only while the harness does.
        WorldTest::SetUp();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        createPlayerWallet(localPlayer, nullptr);
        createPlayerWallet(otherPlayer, nullptr);
        // Makes player 0 the local one. The mark test depends on it, because the overlay hook is
        // expected only for that player's actions.
        worldHooks().localPlayer = [] { return localPlayer; };
        // The hook captures the fixture, so it may run only while the fixture is alive. An alert
        // is kept as its text, an @ and its level.
        battlefieldHooks().showAlert = [this](const std::string& text, std::int32_t level) {
            alerts.push_back(text + "@" + std::to_string(level));
        };
        terrain = floorTerrain(8, 6, 8);
    }
    void TearDown() override
    {
        // The terrain is destroyed while the wallets and the currency still exist.
        terrain.reset();
        clearPlayerWallets();
        resetCurrenciesForTests();
        WorldTest::TearDown();
    }
    Block* wallAt(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        // The wall is on team 1 and owned by player 0. Tests that act as otherPlayer are therefore
        // acting on somebody else's block.
        return terrain->createBlockAt(wall, x, y, z, 1, localPlayer);
    }
    std::vector<std::string> alerts;
    std::unique_ptr<RecordingTerrain> terrain;
};

} // namespace

TEST_F(BlockActionTest, AtMostFourActionsOneOfEachType)
{
    Block* block = wallAt(2, 1, 2);
    ASSERT_NE(block, nullptr);
    // A wall offers its repair action already.
    ASSERT_NE(block->findAction(BlockActionType::repair), nullptr);
    // The type alone decides: a new text does not make a second repair action acceptable, and the
    // refusal is a null pointer.
    EXPECT_EQ(block->addAction(BlockActionType::repair, "again"), nullptr);
    BlockAction* paint = block->addAction(BlockActionType::paint, "Paint");
    ASSERT_NE(paint, nullptr);
    // addAction fills in the subject and the category itself; the caller gives just a type and a
    // text.
    EXPECT_EQ(paint->subjectId, block->id);
    EXPECT_EQ(paint->subjectKind, 12);
    EXPECT_EQ(paint->category, 2);
    EXPECT_NE(block->addAction(BlockActionType::get, ""), nullptr);
    // Repair, paint, get and mark now take up all four places.
    EXPECT_NE(block->addAction(BlockActionType::mark, ""), nullptr);
    // A fifth is refused.
    EXPECT_EQ(block->addAction(BlockActionType::upgradeBarracks, ""), nullptr);
    EXPECT_TRUE(block->ownsAction(paint));
    // The action passed here is a fresh one that was never added, so the match is by type.
    // ownsAction, by contrast, is given the very pointer that addAction returned.
    EXPECT_TRUE(block->hasActionOfType(record(BlockActionType::paint, 0)));
    // Frees one place, which lets in the barracks upgrade that was refused before. The paint
    // pointer must not be used after this.
    block->removeAction(BlockActionType::paint);
    EXPECT_EQ(block->findAction(BlockActionType::paint), nullptr);
    EXPECT_NE(block->addAction(BlockActionType::upgradeBarracks, ""), nullptr);
}

TEST_F(BlockActionTest, PaintClampsEveryParameterBeforeTruncating)
{
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the clamp
    // has to come before the cast. The rows expect 300 to become 255 rather than wrap to 44, 255.9
    // to become 255, and NaN to become 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::array<float, 5> parameters;
        std::array<std::uint8_t, 3> colour;
    };
    const Case cases[] = {
        { { 12.9f, 200.0f, 0.0f }, { 12, 200, 0 } },
        { { 300.0f, -5.0f, 255.9f }, { 255, 0, 255 } },
        { { nan, inf, -inf }, { 0, 255, 0 } },
        { { 1e30f, -1e30f, 0.5f }, { 255, 0, 0 } },
    };
    Block* block = wallAt(1, 1, 1);
    for (const Case& c : cases) {
        // The acting player does not own this wall, and the paint is still handled.
        EXPECT_TRUE(block->performAction(record(BlockActionType::paint, otherPlayer, c.parameters)));
        EXPECT_EQ(block->red, c.colour[0]);
        EXPECT_EQ(block->green, c.colour[1]);
        EXPECT_EQ(block->blue, c.colour[2]);
    }
}

TEST_F(BlockActionTest, RepairHealsWholePointsForOneMineral)
{
    // One repair heals the missing points rounded down, at most 10, for one mineral: 3.7 missing
    // heals 3 and leaves 0.7 missing, while 25 missing heals 10. If handled is false, neither hit
    // points nor minerals may change.
    struct Case {
        float missing;
        std::int32_t minerals;
        bool handled;
        float healed;
        std::int32_t left;
    };
    const Case cases[] = {
        { 0.0f, 5, false, 0.0f, 5 },
        // Less than one whole hit point to heal: refused, no mineral taken.
        { 0.5f, 5, false, 0.0f, 5 },
        { 3.7f, 5, true, 3.0f, 4 },
        { 25.0f, 5, true, 10.0f, 4 },
        // No minerals: handled, nothing done.
        { 25.0f, 0, true, 0.0f, 0 },
    };
    for (const Case& c : cases) {
        Block* block = wallAt(3, 1, 3);
        ASSERT_NE(block, nullptr);
        const float full = block->maxHp;
        block->hp = full - c.missing;
        // The balance is set afresh in each row, so no row depends on what an earlier one spent.
        setPlayerCurrency("minerals", c.minerals, localPlayer);
        EXPECT_EQ(block->performAction(record(BlockActionType::repair, localPlayer)), c.handled) << c.missing;
        EXPECT_FLOAT_EQ(block->hp, full - c.missing + c.healed) << c.missing;
        EXPECT_EQ(getPlayerCurrency("minerals", localPlayer), c.left) << c.missing;
        // The next row builds in the same cell, so this wall has to go first. The block pointer is
        // finished with once the deferred blocks are deleted.
        terrain->removeBlockAt(3, 1, 3);
        deleteDeferredBlocks();
    }
    // A block of a structure that shares its hit points repairs the structure.
    auto* structure = new BlockStructure(terrain.get(), 1, 1, 1);
    Block* member = wallAt(5, 1, 5);
    structure->addBlock(member);
    // Four missing points are below the limit of 10, so a single mineral is enough to fill the
    // structure. The member's own hit points are left alone.
    structure->hp -= 4.0f;
    setPlayerCurrency("minerals", 1, localPlayer);
    EXPECT_TRUE(member->performAction(record(BlockActionType::repair, localPlayer)));
    EXPECT_EQ(structure->hp, structure->maxHp);
    structure->releaseBlocks();
}

TEST_F(BlockActionTest, GetHandsTheContentsToTheActingPlayer)
{
    Block* block = wallAt(2, 1, 5);
    auto* amount = new GameCurrencyAmount();
    amount->set("minerals", 7);
    block->setContents(amount);
    // The 7 minerals go to the player named in the action, not to the wall's owner.
    EXPECT_TRUE(block->performAction(record(BlockActionType::get, otherPlayer)));
    EXPECT_EQ(getPlayerCurrency("minerals", otherPlayer), 7);
    // The action took the contents out of the block. That is why the second get leaves the balance
    // at 7 instead of raising it to 14.
    EXPECT_EQ(block->takeContents(), nullptr);
    // Empty: handled, nothing given.
    EXPECT_TRUE(block->performAction(record(BlockActionType::get, otherPlayer)));
    EXPECT_EQ(getPlayerCurrency("minerals", otherPlayer), 7);
}

TEST_F(BlockActionTest, MarkTogglesAndOnlyTheLocalPlayerSeesTheOverlay)
{
    std::vector<bool> shown;
    // Logs just the calls that reach the hook, so a toggle that is not shown leaves no entry.
    battlefieldHooks().showMarkedOverlay = [&shown](Block&, bool on) { shown.push_back(on); };
    Block* block = wallAt(4, 1, 1);
    EXPECT_TRUE(block->performAction(record(BlockActionType::mark, localPlayer)));
    EXPECT_EQ(block->marked, 1);
    EXPECT_TRUE(block->performAction(record(BlockActionType::mark, otherPlayer)));
    EXPECT_EQ(block->marked, 0);
    EXPECT_TRUE(block->performAction(record(BlockActionType::mark, localPlayer)));
    // The mark goes on, off, on. The middle step was the other player's and made no call, so two
    // entries remain and both are true.
    EXPECT_EQ(shown, (std::vector<bool> { true, true }));
}

TEST_F(BlockActionTest, OtherTypesAndTargetedFormsAreNotTheBaseBlocks)
{
    Block* block = wallAt(6, 1, 6);
    // Without a barracks the upgrade is handled and does nothing.
    EXPECT_TRUE(block->performAction(record(BlockActionType::upgradeBarracks, localPlayer)));
    // Values that are negative, zero or far above a byte are mixed with ordinary ones. The plain,
    // block, face and unit forms must each answer false, the last even with a null unit.
    for (std::int32_t type : { -7, 0, 17, 21, 22, 23, 24, 27, 255, 1 << 20 }) {
        EXPECT_FALSE(block->performAction(record(type, localPlayer))) << type;
        EXPECT_FALSE(block->performActionOnBlock(record(type, localPlayer), block)) << type;
        EXPECT_FALSE(block->performActionOnFace(record(type, localPlayer), block->getFace(0))) << type;
        EXPECT_FALSE(block->performActionOnUnit(record(type, localPlayer), nullptr)) << type;
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(BlockActionTest, RecordsHoldTheFieldsAtTheirOffsets)
{
    Block* block = wallAt(3, 1, 4);
    ASSERT_NE(block, nullptr);
    // Hit points are stored without their fraction: 12.9 gives 12 in byte 16 and 0 in byte 17, and
    // the copy reads back 12.0.
    block->hp = 12.9f;
    block->setColour(10, 20, 30);
    ASSERT_NE(block->getFace(FaceIndex::plusX)->attachAddOn(1, 1, localPlayer), nullptr);
    BlockRecord written {};
    block->writeSaveRecord(written);
    EXPECT_EQ(written[0], wall);
    EXPECT_EQ(written[1], 1);
    EXPECT_EQ(written[2], localPlayer);
    EXPECT_EQ(written[8], 3);
    EXPECT_EQ(written[9], 1);
    EXPECT_EQ(written[10], 4);
    EXPECT_EQ(written[11], 10);
    EXPECT_EQ(written[13], 30);
    // Wall armour on +x: bit 2 and byte 20.
    EXPECT_EQ(written[14], 0x04);
    // The add-on type sits at byte 18 plus the face's bit number in byte 14. Here bit 2 leads to
    // byte 20; in the stored id test the top face is bit 0 and byte 18.
    EXPECT_EQ(written[20], 1);
    EXPECT_EQ(written[16], 12);
    EXPECT_EQ(written[17], 0);
    // This wall was put in no structure and has 255 here. The tree block of the golden test has 2
    // in the same byte.
    EXPECT_EQ(written[24], 255);
    EXPECT_EQ(written[28], 0xFF);
    EXPECT_EQ(written[31], 0xFF);

    // Read into a fresh block: id, colour, hp and the +x armour.
    std::unique_ptr<Block> copy = createBlock(terrain.get(), wall, 1, localPlayer);
    ASSERT_TRUE(copy->readSaveRecord(written.data(), written.size()));
    // The stored id replaces the one the copy was created with, so for the rest of this test two
    // blocks share an id.
    EXPECT_EQ(copy->id, block->id);
    EXPECT_EQ(copy->hp, 12.0f);
    EXPECT_EQ(copy->blue, 30);
    ASSERT_NE(copy->getFace(FaceIndex::plusX)->getAddOn(), nullptr);
    EXPECT_EQ(copy->getFace(FaceIndex::minusX)->getAddOn(), nullptr);
    EXPECT_EQ(copy->getFace(FaceIndex::plusX)->getAddOnType(), 1);
    BlockRecord again {};
    // The copy was never placed in the terrain, so it is given the cell by hand before the two
    // records are compared byte for byte.
    copy->setGridPosition(3, 1, 4);
    copy->writeSaveRecord(again);
    EXPECT_EQ(hex(again), hex(written));
    // A buffer one byte short is refused, and so is a null pointer given with the full length.
    EXPECT_FALSE(copy->readSaveRecord(written.data(), 39));
    EXPECT_FALSE(copy->readSaveRecord(nullptr, 40));
    // The unique_ptr has to let go first, or it would delete the block at the end of the scope as
    // well.
    copy.release()->remove(false);
}

TEST_F(BlockActionTest, ReadingAStoredIdRaisesTheSerialCounterAndANonPositiveIdIsSkipped)
{
    std::unique_ptr<Block> block = createBlock(terrain.get(), wall, 1, localPlayer);
    const std::int32_t own = block->id;
    BlockRecord stored {};
    block->writeSaveRecord(stored);
    // The id is stored low byte first: E8 03 00 00 is 0x3E8, which is 1000.
    stored[4] = 0xE8;
    stored[5] = 0x03;
    stored[6] = 0;
    stored[7] = 0;
    // Unknown add-on type 99 on the top face: skipped.
    stored[14] = 0x01;
    stored[18] = 99;
    // An add-on type that cannot be made does not fail the read; the face just stays empty.
    ASSERT_TRUE(block->readSaveRecord(stored.data(), stored.size()));
    EXPECT_EQ(block->id, 1000);
    // If the counter stayed below a loaded id, a block created later could be given that same id.
    EXPECT_GE(currentSerialNumber(), 1000);
    EXPECT_EQ(block->getFace(FaceIndex::top)->getAddOn(), nullptr);
    for (std::int32_t bad : { 0, -5 }) {
        // Going through an unsigned value keeps the shifts well defined. -5 becomes 0xFFFFFFFB and
        // is stored as FB FF FF FF.
        const auto bits = static_cast<std::uint32_t>(bad);
        for (int i = 0; i < 4; ++i) {
            stored[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        ASSERT_TRUE(block->readSaveRecord(stored.data(), stored.size()));
        // The read succeeds and the block keeps the 1000 from the first read.
        EXPECT_EQ(block->id, 1000);
    }
    EXPECT_NE(own, 1000);
    block.release()->remove(false);
}

// The record bytes of a tree block in its structure, an armoured block and a falling block.
TEST_F(BlockActionTest, GoldenRecordBytes)
{
    // Ids are part of the record and the tree's shape comes from random draws, so both sources are
    // reset to make the bytes repeatable.
    resetSerialNumbers();
    setSyncedRandomSeed(5);
    auto terrainForTrees = floorTerrain(8, 8, 8);
    auto* tree = new TreeStructure(terrainForTrees.get(), 1);
    generateTreeShape(*tree);
    ASSERT_NE(terrainForTrees->placeStructure(tree, 4, 1, 4), nullptr);
    Block* trunk = terrainForTrees->blockAt(4, 2, 4);
    ASSERT_NE(trunk, nullptr);
    trunk->hp = 77.5f;
    BlockRecord treeRecord {};
    trunk->writeSaveRecord(treeRecord);

    Block* armoured = terrainForTrees->createBlockAt(wall, 1, 1, 1, 2, 3);
    ASSERT_NE(armoured, nullptr);
    armoured->setColour(1, 2, 3);
    ASSERT_NE(armoured->getFace(FaceIndex::plusX)->attachAddOn(1, 2, 3), nullptr);
    ASSERT_NE(armoured->getFace(FaceIndex::minusZ)->attachAddOn(1, 2, 3), nullptr);
    BlockRecord armouredRecord {};
    armoured->writeSaveRecord(armouredRecord);

    Block* loose = terrainForTrees->createBlockAt(wall, 6, 1, 6, 1, -1);
    loose->setColour(200, 100, 50);
    terrainForTrees->startBlockFalling(6, 1, 6, 0.0f);
    ASSERT_EQ(loose->falling, 1);
    BlockRecord fallingRecord {};
    loose->writeSaveRecord(fallingRecord);

    EXPECT_EQ(hex(treeRecord).substr(48, 2), "02");
    // Bits 0 to 5 of byte 14 are enough for the six faces; bit 6 marks a falling block.
    EXPECT_EQ(fallingRecord[14] & 0x40, 0x40);
    expectGoldenText("block_records.txt",
        "tree " + hex(treeRecord) + "\narmoured " + hex(armouredRecord) + "\nfalling " + hex(fallingRecord) + "\n");
    terrainForTrees.reset();
}
