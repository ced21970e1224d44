/*
 * Checks what the block factory makes of a type code: the class, the kind, the owner bytes and
 * race, and the facts offered for descriptions. Two tables are compared with it, one with the C++
 * class of the block really made and one with the finer BlockClass value. Later tests build the
 * buildable catalogue, from which an owned block gets its race, and connect the factory to the
 * catalogue's description text through a global hook. Tests that use this hook clear it before
 * they start and again when they finish.
 */
#include "game/world/BlockFactory.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableCatalogue.h"
#include "game/world/AOEBlock.h"
#include "game/world/Block.h"
#include "game/world/BombBlock.h"
#include "game/world/BuildingBlock.h"
#include "game/world/ChargeUpBlock.h"
#include "game/world/FlareBlock.h"
#include "game/world/FoodBlock.h"
#include "game/world/ItemBlock.h"
#include "game/world/KillAllBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/LookoutBlock.h"
#include "game/world/PowerBlock.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/TerrainBlock.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/TreeBlock.h"
#include "game/world/TurretBlock.h"
#include "game/world/UnitReactionBlock.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/UnitSpawnLocationBlock.h"
#include "tests/game/world/WorldTestHarness.h"

#include <set>

namespace {

// What the factory makes of a type code, class by class: the kind and the class.
struct Made {
    // The defaults describe a code that gives no block, so makeOf can return an untouched result
    // for a gap.
    bool made = false;
    std::int32_t kind = -1;
    std::string className;
};

// Makes a block for the code and tries one class after another until a cast succeeds. The block is
// destroyed on return, so the result holds copies and no pointer into it.
Made makeOf(std::int32_t code)
{
    Made result;
    std::unique_ptr<Block> block = createBlock(nullptr, code, 0, -1);
    if (block == nullptr) {
        return result;
    }
    result.made = true;
    result.kind = block->kind;
    // dynamic_cast also accepts derived classes. A class deriving from another in this chain must
    // therefore be tried before its base, or it would be reported under the base's name. For the
    // same reason the special turrets all come out as TurretBlock: code 78 is flameThrowerTurret
    // in the BlockClass table but TurretBlock here.
    if (dynamic_cast<TurretBlock*>(block.get()) != nullptr) {
        result.className = "TurretBlock";
    } else if (dynamic_cast<ChargeUpBlock*>(block.get()) != nullptr) {
        result.className = "ChargeUpBlock";
    } else if (dynamic_cast<UnitSpawnLocationBlock*>(block.get()) != nullptr) {
        result.className = "UnitSpawnLocationBlock";
    } else if (dynamic_cast<PowerGridBlock*>(block.get()) != nullptr) {
        result.className = "PowerGridBlock";
    } else if (dynamic_cast<PowerBlock*>(block.get()) != nullptr) {
        result.className = "PowerBlock";
    } else if (dynamic_cast<TerrainBlock*>(block.get()) != nullptr) {
        result.className = "TerrainBlock";
    } else if (dynamic_cast<BuildingBlock*>(block.get()) != nullptr) {
        result.className = "BuildingBlock";
    } else if (dynamic_cast<TerrainResourceBlock*>(block.get()) != nullptr) {
        result.className = "TerrainResourceBlock";
    } else if (dynamic_cast<BombBlock*>(block.get()) != nullptr) {
        result.className = "BombBlock";
    } else if (dynamic_cast<KillAllBlock*>(block.get()) != nullptr) {
        result.className = "KillAllBlock";
    } else if (dynamic_cast<UnitReactionBlock*>(block.get()) != nullptr) {
        result.className = "UnitReactionBlock";
    } else if (dynamic_cast<AOEBlock*>(block.get()) != nullptr) {
        result.className = "AOEBlock";
    } else if (dynamic_cast<UnitSpawnBlock*>(block.get()) != nullptr) {
        result.className = "UnitSpawnBlock";
    } else if (dynamic_cast<ItemBlock*>(block.get()) != nullptr) {
        result.className = "ItemBlock";
    } else if (dynamic_cast<TreeBlock*>(block.get()) != nullptr) {
        result.className = "TreeBlock";
    } else if (dynamic_cast<FlareBlock*>(block.get()) != nullptr) {
        result.className = "FlareBlock";
    } else if (dynamic_cast<FoodBlock*>(block.get()) != nullptr) {
        result.className = "FoodBlock";
    } else if (dynamic_cast<LookoutBlock*>(block.get()) != nullptr) {
        result.className = "LookoutBlock";
    } else if (dynamic_cast<StorageBlock*>(block.get()) != nullptr) {
        result.className = "StorageBlock";
    } else if (dynamic_cast<LightBlock*>(block.get()) != nullptr) {
        result.className = "LightBlock";
    } else {
        // None of the casts above matched. No row of the expected table uses this name, so a code
        // that ends up here fails the test.
        result.className = "Block";
    }
    return result;
}

} // namespace

class BlockFactoryTest : public WorldTest { };

TEST_F(BlockFactoryTest, EveryTypeCodeGivesTheClassOfTheTable)
{
    // The wired rows; the codes of unwired classes give none until their classes land.
    std::map<std::int32_t, std::pair<std::string, std::int32_t>> expected;
    // Fills the map for a whole group of codes. A code listed twice would silently keep the later
    // row, so each code belongs in one call only.
    auto expect = [&expected](std::initializer_list<std::int32_t> codes, const char* name, std::int32_t kind) {
        for (std::int32_t code : codes) {
            expected[code] = { name, kind };
        }
    };
    expect({ 21, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44 }, "TerrainBlock", BlockKind::terrain);
    expect({ 28 }, "ItemBlock", BlockKind::item);
    expect({ 52 }, "TerrainResourceBlock", BlockKind::terrain);
    expect({ 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 72, 73, 74, 87, 88, 89, 111, 112, 113, 123, 124, 125 },
        "BuildingBlock", BlockKind::building);
    // Kind and class are separate facts. Codes 20, 22 and 23 share the kind barracksPart but are a
    // BuildingBlock, a TurretBlock and a LightBlock, so the test compares both.
    expect({ 20 }, "BuildingBlock", BlockKind::barracksPart);
    expect({ 24, 25, 26 }, "BuildingBlock", BlockKind::colouredBuilding);
    expect({ 27, 75, 90, 91, 100, 114, 126 }, "PowerGridBlock", BlockKind::powerGrid);
    expect({ 83 }, "PowerBlock", BlockKind::power);
    expect({ 76, 77, 78, 79, 80, 81, 85, 92, 93, 94, 95, 116, 117, 118, 127, 128, 130, 131, 135, 136, 137 },
        "TurretBlock", BlockKind::turret);
    expect({ 22 }, "TurretBlock", BlockKind::barracksPart);
    expect({ 96, 99, 101, 102 }, "UnitSpawnBlock", BlockKind::unitSpawner);
    expect({ 86, 97, 133 }, "BombBlock", BlockKind::bomb);
    expect({ 145 }, "KillAllBlock", BlockKind::utility);
    expect({ 106, 120 }, "UnitReactionBlock", BlockKind::plain);
    expect({ 98, 103, 104, 105, 107, 108, 109, 110, 115, 121, 122 }, "AOEBlock", BlockKind::area);
    expect({ 45, 46, 47, 48, 49, 50, 51 }, "TreeBlock", BlockKind::tree);
    expect({ 129, 140, 141 }, "TurretBlock", BlockKind::turret);
    expect({ 119, 134 }, "ChargeUpBlock", BlockKind::chargeUp);
    expect({ 132 }, "UnitSpawnLocationBlock", BlockKind::spawnLocation);
    expect({ 142 }, "FlareBlock", BlockKind::utility);
    expect({ 84 }, "FoodBlock", BlockKind::food);
    expect({ 143 }, "LookoutBlock", BlockKind::utility);
    expect({ 144 }, "StorageBlock", BlockKind::storage);
    expect({ 139 }, "LightBlock", BlockKind::light);
    expect({ 23 }, "LightBlock", BlockKind::barracksPart);
    // Goes through every value a type byte can hold, not just the listed ones. A code that starts
    // to give a block without a row in the table fails here too.
    for (std::int32_t code = 0; code <= 255; ++code) {
        const Made made = makeOf(code);
        auto found = expected.find(code);
        if (found == expected.end()) {
            EXPECT_FALSE(made.made) << "type code " << code << " gave a " << made.className;
            // There is no row to compare with, and reading found would go past the end of the map.
            continue;
        }
        EXPECT_TRUE(made.made) << "type code " << code;
        EXPECT_EQ(made.className, found->second.first) << "type code " << code;
        EXPECT_EQ(made.kind, found->second.second) << "type code " << code;
    }
    // Codes outside the byte range must be refused as they are, not cut down to a byte: 256 would
    // become 0 and 100000 would become 160.
    EXPECT_FALSE(createBlock(nullptr, -1, 0, -1));
    EXPECT_FALSE(createBlock(nullptr, 256, 0, -1));
    EXPECT_FALSE(createBlock(nullptr, 100000, 0, -1));
}

TEST_F(BlockFactoryTest, TheTableNamesTheClassOfEveryCodeAndTheGaps)
{
    // A sample of the table, with both ends and the gaps. Codes 20 and 145 are the outermost ones
    // with a class, and 19 and 146 just beyond them have none.
    struct Case {
        std::int32_t code;
        BlockClass blockClass;
    };
    const Case cases[] = {
        { 19, BlockClass::none },
        { 146, BlockClass::none },
        { 20, BlockClass::building },
        { 145, BlockClass::killAll },
        { 29, BlockClass::none },
        { 30, BlockClass::none },
        { 31, BlockClass::none },
        { 66, BlockClass::none },
        { 71, BlockClass::none },
        { 82, BlockClass::none },
        { 138, BlockClass::none },
        { 22, BlockClass::barracksTurret },
        { 23, BlockClass::light },
        { 139, BlockClass::light },
        { 27, BlockClass::powerGrid },
        { 126, BlockClass::powerGrid },
        { 45, BlockClass::tree },
        { 51, BlockClass::tree },
        { 78, BlockClass::flameThrowerTurret },
        { 94, BlockClass::archingTurret },
        { 116, BlockClass::multiHitTurret },
        { 136, BlockClass::multiHitTurret },
        { 106, BlockClass::unitReaction },
        { 129, BlockClass::orbitalLaserTurret },
        { 132, BlockClass::unitSpawnLocation },
        { 141, BlockClass::targetLight },
        { 144, BlockClass::storage },
        { 125, BlockClass::building },
    };
    for (const Case& c : cases) {
        // This lookup is finer than the cast chain in makeOf. It tells codes 94, 116 and 129
        // apart, for example, where makeOf reports TurretBlock for all three.
        EXPECT_EQ(blockClassOf(c.code), c.blockClass) << c.code;
    }
    EXPECT_TRUE(isBlockClassWired(BlockClass::orbitalLaserTurret));
    EXPECT_TRUE(isBlockClassWired(BlockClass::light));
    EXPECT_TRUE(isBlockClassWired(BlockClass::building));
}

TEST_F(BlockFactoryTest, OwnerBytesAndTheRaceOfTheEntryForAnOwnedBlock)
{
    // The race is read from the catalogue, so it has to exist before the first block is made here.
    buildBuildableCatalogue();
    // A block whose entry names a race other than none.
    std::int32_t raced = -1;
    // Takes the first code that has an entry with a race and that the factory can also make.
    // Searching for it keeps the test independent of which blocks happen to have a race.
    for (std::int32_t code = BlockType::first; code <= BlockType::last && raced < 0; ++code) {
        const BuildableObject* entry = getBuildableObject(code);
        if (entry != nullptr && entry->race != RACE_NONE && createBlock(nullptr, code, 0, -1) != nullptr) {
            raced = code;
        }
    }
    // Without such a code the rest would run with -1, for which the factory makes no block to look
    // at.
    ASSERT_GE(raced, 0);
    auto unowned = createBlock(nullptr, raced, 3, -1);
    // The entry names a race, but player -1 means no owner, and then the race is not taken over.
    EXPECT_EQ(unowned->race, Block::noRace);
    EXPECT_EQ(unowned->team, 3);
    auto owned = createBlock(nullptr, raced, 3, 0);
    EXPECT_EQ(owned->race, getBuildableObject(raced)->race);
    EXPECT_EQ(owned->player, 0);
    // Bytes from outside are taken as bytes.
    auto wrapped = createBlock(nullptr, 54, 257, 255);
    // Both values are cut to a byte: 257 leaves 1, and 255 read as a signed byte is -1. That makes
    // the block unowned, so it has no race either.
    EXPECT_EQ(wrapped->team, 1);
    EXPECT_EQ(wrapped->player, -1);
    EXPECT_EQ(wrapped->race, Block::noRace);
    releaseBuildableCatalogue();
    // Without a catalogue entry an owned block keeps no race.
    auto lonely = createBlock(nullptr, raced, 3, 0);
    // Same code and owner as the block that did get a race; the only thing that changed is the
    // released catalogue.
    EXPECT_EQ(lonely->race, Block::noRace);
}

// The team is a signed byte like the player: a computer side's team -1 reads back as -1 (so
// it equals its units' and commander's team), and its saved record keeps the byte 255.
TEST_F(BlockFactoryTest, TheTeamIsASignedByteThatTheSavedRecordKeeps)
{
    // Gives the value passed in, the team the block then reports and the byte written to the
    // record. -1 and 255 are the same byte, so both end up as team -1 and byte 255, while 127 is
    // the highest team that stays positive.
    struct Case {
        std::int32_t given;
        std::int32_t team;
        std::uint8_t recordByte;
    };
    const Case cases[] = { { -1, -1, 255 }, { 0, 0, 0 }, { 2, 2, 2 }, { 255, -1, 255 }, { 127, 127, 127 } };
    for (const Case& k : cases) {
        auto block = createBlock(nullptr, 54, k.given, 2);
        ASSERT_NE(block, nullptr);
        // Widened to a full integer, so a failure prints a number and not a character.
        EXPECT_EQ(static_cast<std::int32_t>(block->team), k.team) << k.given;
        BlockRecord record {};
        block->writeSaveRecord(record);
        EXPECT_EQ(record[BlockRecordOffset::team], k.recordByte) << k.given;
        // A record's byte makes the same team again.
        auto again = createBlock(nullptr, 54, record[BlockRecordOffset::team], 2);
        // The record hands back 255 for team -1, and the factory turns it into -1 again. Without
        // that, a loaded block would no longer match its own team.
        EXPECT_EQ(again->team, block->team) << k.given;
    }
}

TEST_F(BlockFactoryTest, TheDescriptionHookAnswersFromAThrowAwayBlock)
{
    // Every code is created twice, once inside describeBlockType and once here. The serial number
    // check at the end thus covers hundreds of blocks.
    for (std::int32_t code = 0; code <= 255; ++code) {
        const std::optional<BlockDescriptionFacts> facts = describeBlockType(code);
        std::unique_ptr<Block> block = createBlock(nullptr, code, 0, -1);
        // Facts must exist exactly when the factory makes a block. Once this holds and the block
        // is not null, facts can be read without another test.
        ASSERT_EQ(facts.has_value(), block != nullptr) << code;
        if (block == nullptr) {
            continue;
        }
        EXPECT_EQ(facts->hitPoints, block->maxHp) << code;
        // The special blocks that need power; lamps (139) and lookouts too, the barracks light
        // (23) not.
        const std::set<std::int32_t> poweredSpecials { 115, 120, 121, 122, 133 };
        // Power use cannot be told from the kind alone. Code 22 is a turret with the kind
        // barracksPart, so turrets are found by class, and the special blocks, lamps and lookouts
        // by code.
        const bool powerKind = block->kind == BlockKind::power || block->kind == BlockKind::powerGrid
            || dynamic_cast<TurretBlock*>(block.get()) != nullptr || poweredSpecials.count(code) != 0
            || block->kind == BlockKind::chargeUp || block->kind == BlockKind::spawnLocation
            || code == LightBlock::lampType || code == LookoutBlock::lookoutType;
        EXPECT_EQ(facts->hasPower, powerKind) << code;
        // Only grid and food blocks have a role; for every other kind it must be 0.
        const std::int32_t role = block->kind == BlockKind::powerGrid ? BLOCK_ROLE_POWER_GRID
            : block->kind == BlockKind::food                          ? BLOCK_ROLE_FOOD
                                                                      : 0;
        EXPECT_EQ(facts->role, role) << code;
    }
    // A grid block gives 10000, the booster 1; the plain grid block reaches 300 units.
    EXPECT_EQ(describeBlockType(27)->powerProvided, 10000.0f);
    EXPECT_EQ(describeBlockType(27)->powerRangeX, 300.0f);
    // Code 83 has the kind power, not powerGrid, and provides 1 where the grid block provides
    // 10000.
    EXPECT_EQ(describeBlockType(83)->powerProvided, 1.0f);
    EXPECT_EQ(describeBlockType(54)->hitPoints, 200.0f);
    EXPECT_EQ(describeBlockType(52)->hitPoints, 10000.0f);
    // The throw-away blocks take no serial numbers.
    EXPECT_EQ(currentSerialNumber(), 100);
}

TEST_F(BlockFactoryTest, TheCatalogueDescribesBlocksThroughTheInstalledHook)
{
    buildBuildableCatalogue();
    BuildableObject* entry = getBuildableObject(54);
    ASSERT_NE(entry, nullptr);
    // Set before either text is taken, so the hook is the only thing that differs between them.
    entry->unlocked = true;
    // Removes any hook that is already installed, so the first text comes from the catalogue
    // alone.
    setBlockDescriptionSource(nullptr);
    const std::string without = entry->getDescriptionText();
    installBlockDescriptionSource();
    const std::string with = entry->getDescriptionText();
    EXPECT_NE(with, without);
    // 200 is what describeBlockType reports for code 54, so the number has come from the factory
    // through the hook.
    EXPECT_NE(with.find("HP: 200"), std::string::npos) << with;
    // The hook is global and would otherwise stay installed for the tests that follow.
    setBlockDescriptionSource(nullptr);
}

TEST_F(BlockFactoryTest, TheStaticTablesStepInstallsTheDescriptionSource)
{
    buildBuildableCatalogue();
    BuildableObject* entry = getBuildableObject(54);
    ASSERT_NE(entry, nullptr);
    entry->unlocked = true;
    // Starts with no hook, and the next check confirms that the hit points are missing. Without
    // this the final check could pass on a hook left over from elsewhere.
    setBlockDescriptionSource(nullptr);
    EXPECT_EQ(entry->getDescriptionText().find("HP: 200"), std::string::npos);
    // The test never calls installBlockDescriptionSource itself, so the hit points can appear only
    // if handling this event installs the hook.
    GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
    EXPECT_NE(entry->getDescriptionText().find("HP: 200"), std::string::npos);
    setBlockDescriptionSource(nullptr);
}
