// The missions' level files: each checked-in file is what the level tool writes from its
// description, and each holds what its mission's scripts name once the game has read it and
// built its terrain: the start markers and trigger blocks with their ids, no id twice, and
// every scripted cell inside the grid over ground a unit can stand on.
#include "tools/level/LevelTool.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/MissionSetUp.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t humanMarker = 25;
constexpr std::int32_t computerMarker = 24;
constexpr std::int32_t resourceBlock = BlockType::rareMineralDeposit;
constexpr std::int32_t anyType = -1;
constexpr std::int32_t wholeMap = 10000;

struct NamedBlock {
    std::int32_t id;
    std::int32_t typeCode;
};

struct Cell {
    std::int32_t x, y, z;
};

// One mission: its level, its start markers (the local player's, then each computer
// commander's; the first `firstFighters` of these fight while only the start columns are
// playable), its trigger blocks and the cells its scripts name.
struct Mission {
    const char* level;
    std::int32_t localStart;
    std::vector<std::int32_t> commanderStarts;
    std::int32_t firstFighters;
    std::int32_t startMinX;
    std::int32_t startMaxX;
    std::vector<NamedBlock> triggers;
    std::vector<Cell> cells;
};

const std::vector<Mission>& missions()
{
    static const std::vector<Mission> table {
        { "human_road", 5609, { 5606 }, 1, 0, wholeMap, {}, {} },
        { "human_fort", 21922, { 17176 }, 1, 0, wholeMap, {}, { { 27, 0, 4 }, { 6, 0, 7 }, { 6, 0, 17 } } },
        { "human_harbor", 11554, { 8455, 8452, 8453 }, 1, 38, wholeMap, {},
            { { 42, 0, 24 }, { 41, 0, 24 }, { 40, 0, 24 } } },
        { "human_cliffs", 16935, { 23982, 22686 }, 1, 0, 38, { { 22531, anyType } }, {} },
        { "human_palace", 8617, { 12215, 13955 }, 1, 0, 39, {},
            { { 26, 0, 9 }, { 26, 0, 15 }, { 60, 0, 3 }, { 60, 0, 21 } } },
        // The tutorial holds the player in columns 0..23 until the first resource block is
        // captured; its commander fights only after the map opens.
        { "goblock_simple", 9398, { 9704 }, 0, 0, 23, { { 9792, resourceBlock }, { 9396, resourceBlock } },
            { { 15, 5, 19 }, { 30, 5, 7 } } },
        { "goblock_outpost", 9758, { 3708 }, 1, 0, wholeMap, { { 4855, resourceBlock } }, { { 22, 0, 5 } } },
        { "goblock_beach", 12977, { 17155, 25985 }, 1, 0, 33, {}, { { 36, 0, 12 }, { 40, 0, 12 }, { 68, 0, 12 } } },
        { "goblock_fortress", 20085, { 14216, 13207 }, 1, 34, wholeMap, {},
            { { 14, 0, 8 }, { 14, 0, 14 }, { 32, 0, 11 }, { 34, 0, 11 }, { 35, 0, 11 } } },
        { "goblock_jungle", 18280, { 18178, 22419, 18176 }, 1, 0, 36, {},
            { { 17, 0, 21 }, { 36, 0, 3 }, { 42, 0, 17 }, { 77, 0, 16 }, { 86, 0, 22 } } },
        { "zomblock_simple", 6879, { 6796 }, 1, 0, wholeMap, {}, { { 15, 0, 7 }, { 30, 0, 21 }, { 38, 0, 15 } } },
        { "zomblock_ruins", 8603, { 8701 }, 1, 0, wholeMap, {},
            { { 14, 0, 13 }, { 18, 0, 22 }, { 23, 0, 13 }, { 31, 0, 14 }, { 47, 0, 13 }, { 64, 0, 9 },
                { 73, 0, 22 } } },
        { "zomblock_survival", 4522, { 4270 }, 1, 0, wholeMap, {}, {} },
        { "zomblock_snow", 15774, { 18422, 18423 }, 1, 0, 46, {},
            { { 18, 0, 1 }, { 18, 0, 23 }, { 27, 0, 2 }, { 27, 0, 22 }, { 38, 0, 3 }, { 38, 0, 22 }, { 45, 0, 22 },
                { 54, 0, 20 }, { 58, 0, 12 }, { 64, 0, 21 } } },
        { "zomblock_mountains", 17585, { 17536, 18922, 20048 }, 1, 0, 42, {}, {} },
        { "viravadi_simple", 7202, { 3631 }, 1, 0, wholeMap, {}, { { 0, 0, 6 }, { 0, 0, 21 }, { 18, 0, 0 } } },
        { "viravadi_jungle", 16606, { 16607, 23069 }, 1, 0, 46, {},
            { { 4, 0, 21 }, { 13, 0, 21 }, { 22, 0, 21 }, { 31, 0, 21 }, { 40, 0, 21 } } },
        { "viravadi_channels", 4363, { 5153 }, 1, 0, wholeMap, {},
            { { 11, 0, 0 }, { 11, 0, 24 }, { 34, 0, 0 }, { 34, 0, 24 }, { 48, 0, 0 }, { 48, 0, 24 } } },
        { "viravadi_mountains", 25916, { 21030, 21031 }, 1, 43, wholeMap, {},
            { { 24, 0, 24 }, { 42, 0, 24 }, { 53, 0, 24 }, { 54, 0, 24 }, { 65, 0, 24 }, { 66, 0, 24 },
                { 77, 0, 24 }, { 78, 0, 24 } } },
        { "viravadi_water", 17189, { 15458, 17211 }, 1, 34, wholeMap, {},
            { { 15, 0, 4 }, { 15, 0, 8 }, { 15, 0, 16 }, { 50, 0, 5 }, { 54, 0, 5 }, { 56, 0, 18 } } },
        { "blockoid_simple", 8911, { 8841 }, 1, 0, wholeMap, {},
            { { 22, 0, 7 }, { 22, 0, 13 }, { 27, 0, 7 }, { 27, 0, 13 } } },
        { "blockoid_swamp", 7399, { 7401 }, 1, 0, wholeMap, {},
            { { 35, 0, 9 }, { 35, 0, 12 }, { 35, 0, 15 }, { 48, 0, 9 }, { 48, 0, 12 }, { 48, 0, 15 } } },
        { "blockoid_water", 11440, { 11441, 11445 }, 1, 0, 58, {},
            { { 7, 0, 21 }, { 11, 0, 21 }, { 15, 0, 21 }, { 19, 0, 21 }, { 23, 0, 21 }, { 27, 0, 21 },
                { 31, 0, 21 }, { 35, 0, 21 } } },
        { "blockoid_mountains", 16420, { 14494, 14483 }, 1, 0, 47, {},
            { { 18, 0, 5 }, { 19, 0, 6 }, { 50, 0, 13 }, { 54, 0, 12 }, { 57, 0, 11 }, { 58, 0, 5 }, { 58, 0, 20 },
                { 61, 0, 5 }, { 64, 0, 5 }, { 67, 0, 5 } } },
        { "blockoid_desert", 15629, { 16230, 13400, 13399 }, 1, 0, 48, {},
            { { 25, 0, 5 }, { 25, 0, 19 }, { 50, 0, 12 }, { 53, 0, 12 }, { 55, 0, 12 }, { 74, 0, 12 },
                { 77, 0, 12 }, { 80, 0, 12 } } },
    };
    return table;
}

std::string sourcePath(const std::string& relative)
{
    return std::string(KM_SOURCE_DIR) + "/" + relative;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    const std::string text = readText(path);
    return { text.begin(), text.end() };
}

void clearWorld()
{
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    resetWorldState();
}

void PrintTo(const Mission& mission, std::ostream* out)
{
    *out << mission.level;
}

class LevelFilesTest : public ::testing::TestWithParam<Mission> {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        resetWorldState();
    }
    void TearDown() override { clearWorld(); }
};

// Each block of the built terrain by its id (a shared interior block once).
std::map<std::int32_t, std::vector<const Block*>> blocksById(const Terrain& terrain)
{
    std::map<const Block*, bool> seen;
    std::map<std::int32_t, std::vector<const Block*>> byId;
    terrain.forEachBlockInGridOrder([&](const Block& block) {
        if (!seen.emplace(&block, true).second)
            return;
        byId[block.id].push_back(&block);
    });
    return byId;
}

// The column under the cell ends in a block that is not liquid, with room above it.
bool standable(const Terrain& terrain, const Cell& cell)
{
    std::int32_t top = cell.y > 0 ? cell.y - 1 : terrain.gridHeight() - 1;
    while (top >= 0 && terrain.blockAt(cell.x, top, cell.z) == nullptr)
        --top;
    if (top < 0 || top + 1 >= terrain.gridHeight())
        return false;
    if (cell.y > 0 && (top != cell.y - 1 || terrain.blockAt(cell.x, cell.y, cell.z) != nullptr))
        return false;
    return terrain.blockAt(cell.x, top, cell.z)->liquid == 0;
}

// A marker stands on a block that is not liquid: the barracks is built on its level.
bool onSolidGround(const Terrain& terrain, const Block& block)
{
    const Block* below = block.gridY > 0 ? terrain.blockAt(block.gridX, block.gridY - 1, block.gridZ) : nullptr;
    return below != nullptr && below->liquid == 0;
}

TEST_P(LevelFilesTest, TheCheckedInFileIsWhatTheToolWritesFromItsDescription)
{
    const Mission& mission = GetParam();
    LevelDescription description;
    std::string error;
    ASSERT_TRUE(LevelTool::parse(readText(sourcePath("tools/levels/") + mission.level + ".txt"), description, error))
        << error;
    const std::vector<std::uint8_t> built = LevelTool::build(description, error);
    ASSERT_FALSE(built.empty()) << error;
    const std::vector<std::uint8_t> checkedIn = readBytes(sourcePath("assets/") + mission.level + ".dat");
    ASSERT_EQ(built.size(), checkedIn.size());
    EXPECT_TRUE(built == checkedIn);
}

TEST_P(LevelFilesTest, TheGameReadsTheLevelAndFindsWhatItsScriptsName)
{
    const Mission& mission = GetParam();
    const std::vector<std::uint8_t> bytes = readBytes(sourcePath("assets/") + mission.level + ".dat");
    ASSERT_TRUE(checkSavedGameBytes(bytes, mission.level));
    EXPECT_EQ(bytes[0], SAVED_GAME_VERSION);
    // The game's settings from the level: a campaign battle that starts from nothing.
    resetGameStateForTests();
    storeGameType(GAME_TYPE_CAMPAIGN);
    gameState().loadedGame = bytes;
    gameState().hasLoadedGame = true;
    applyLoadedGame();
    EXPECT_EQ(gameState().gamePhase, GAME_PHASE_PLAYING);
    EXPECT_EQ(gameState().difficulty, 0);
    EXPECT_EQ(gameState().matchSeconds, 0);
    resetGameStateForTests();
    Terrain terrain(0, 0, 0);
    ASSERT_TRUE(terrain.buildFromSavedGame(bytes));
    EXPECT_LT(terrain.gridWidth(), 256);
    EXPECT_LT(terrain.gridHeight(), 256);
    EXPECT_LT(terrain.gridDepth(), 256);

    const auto byId = blocksById(terrain);
    for (const auto& [id, blocks] : byId)
        EXPECT_EQ(blocks.size(), 1u) << "the id " << id << " names " << blocks.size() << " blocks";
    auto single = [&](std::int32_t id) -> const Block* {
        const auto found = byId.find(id);
        return found != byId.end() && found->second.size() == 1 ? found->second.front() : nullptr;
    };

    struct Expected {
        std::int32_t id;
        std::int32_t typeCode;
        bool fightsFirst;
    };
    std::vector<Expected> markers { { mission.localStart, humanMarker, true } };
    for (std::size_t i = 0; i < mission.commanderStarts.size(); ++i)
        markers.push_back(
            { mission.commanderStarts[i], computerMarker, static_cast<std::int32_t>(i) < mission.firstFighters });
    for (const Expected& marker : markers) {
        const Block* block = single(marker.id);
        ASSERT_NE(block, nullptr) << "no single block " << marker.id;
        EXPECT_EQ(block->kind, BlockKind::colouredBuilding) << marker.id;
        EXPECT_EQ(block->typeCode, marker.typeCode) << marker.id;
        EXPECT_TRUE(onSolidGround(terrain, *block)) << marker.id;
        if (marker.fightsFirst) {
            EXPECT_GE(block->gridX, mission.startMinX) << marker.id;
            EXPECT_LE(block->gridX, mission.startMaxX) << marker.id;
        }
    }
    for (const NamedBlock& trigger : mission.triggers) {
        const Block* block = single(trigger.id);
        ASSERT_NE(block, nullptr) << "no single block " << trigger.id;
        if (trigger.typeCode != anyType) {
            EXPECT_EQ(block->typeCode, trigger.typeCode) << trigger.id;
        } else {
            // A block whose destruction is the trigger must be one the battle can destroy.
            EXPECT_FALSE(block->indestructible) << trigger.id;
        }
    }
    for (const Cell& cell : mission.cells) {
        ASSERT_TRUE(terrain.isCellInside(cell.x, cell.y, cell.z)) << cell.x << " " << cell.y << " " << cell.z;
        EXPECT_TRUE(standable(terrain, cell)) << cell.x << " " << cell.y << " " << cell.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelFilesTest, ::testing::ValuesIn(missions()),
    [](const ::testing::TestParamInfo<Mission>& info) { return std::string(info.param.level); });

// The levels and the missions' set-ups name the same start blocks: each campaign mission's
// level is the one its scenario loads, and its markers carry the ids the set-up gives the
// local player and each computer commander, in the commanders' order.
TEST(LevelMissionTablesTest, EachMissionsLevelCarriesTheStartBlocksItsSetUpGives)
{
    for (int32_t id = 3; id <= 27; ++id) {
        SCOPED_TRACE(id);
        const GameScenario scenario(id);
        const mission::Mission* set = findMission(id);
        ASSERT_NE(set, nullptr);
        const Mission* level = nullptr;
        for (const Mission& candidate : missions()) {
            if (std::string(candidate.level) + ".dat" == scenario.mapFile)
                level = &candidate;
        }
        ASSERT_NE(level, nullptr) << scenario.mapFile;
        EXPECT_EQ(level->localStart, set->localStartBlockId);
        std::vector<std::int32_t> commanderStarts;
        for (const mission::MissionCommander& commander : set->commanders)
            commanderStarts.push_back(commander.startBlockId);
        EXPECT_EQ(level->commanderStarts, commanderStarts);
    }
}

class TutorialLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        resetWorldState();
    }
    void TearDown() override { clearWorld(); }
};

// The lessons point at the resource blocks: each lies right under the cell its marker shows,
// the first inside the columns the tutorial starts with, the second in the strip it opens next.
TEST_F(TutorialLevelTest, EachResourceBlockLiesUnderItsMarkerCellInsideItsStrip)
{
    const std::vector<std::uint8_t> bytes = readBytes(sourcePath("assets/goblock_simple.dat"));
    Terrain terrain(0, 0, 0);
    ASSERT_TRUE(terrain.buildFromSavedGame(bytes));
    struct Lesson {
        std::int32_t id;
        Cell marker;
        std::int32_t minX, maxX;
    };
    for (const Lesson& lesson : { Lesson { 9792, { 15, 5, 19 }, 0, 23 }, Lesson { 9396, { 30, 5, 7 }, 24, 35 } }) {
        const Block* below = terrain.blockAt(lesson.marker.x, lesson.marker.y - 1, lesson.marker.z);
        ASSERT_NE(below, nullptr) << lesson.id;
        EXPECT_EQ(below->id, lesson.id);
        EXPECT_EQ(below->typeCode, resourceBlock);
        EXPECT_GE(below->gridX, lesson.minX);
        EXPECT_LE(below->gridX, lesson.maxX);
        EXPECT_EQ(terrain.blockAt(lesson.marker.x, lesson.marker.y, lesson.marker.z), nullptr) << lesson.id;
        EXPECT_EQ(terrain.blockAt(lesson.marker.x, lesson.marker.y + 1, lesson.marker.z), nullptr) << lesson.id;
    }
}

} // namespace
