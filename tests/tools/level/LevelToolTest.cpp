/*
 * Checks the level tool from description text to level bytes and back. Text is parsed into a
 * LevelDescription and built into bytes, which the tests then read three ways: at fixed header
 * offsets, as block records, and through the terrain the game builds from them. Dumping the bytes
 * to text and building that again must give the same blocks. Descriptions with a mistake must be
 * refused with a reason and leave no file behind. The world state is shared between tests, so the
 * fixtures reset it before and after each one.
 */
#include "tools/level/LevelTool.h"

#include "engine/core/Log.h"
#include "engine/resources/SerialNumbers.h"
#include "game/flow/SavedGames.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A small flat battlefield with one marker on its ground and a wall.
constexpr const char* smallLevel = R"(# a test level
size 20 10 12
map 6
seed 77
hour 9
growth 0
pad 37 2 2 8 8 3
fill 56 12 1 3 12 2 9
clear 15 1 5 16 1 6
block 5001 25 5 3 5
block 5002 24 14 ground 8
)";

// Joins four bytes, lowest first: 20, 0, 0, 0 gives 20. Each byte is widened to unsigned before
// its shift, since a top byte of 128 or more would not fit a signed int. The caller must make sure
// that at + 3 is still inside the vector.
std::int32_t readInt32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        resetWorldState();
    }
    void TearDown() override { resetWorldState(); }

    // Parses and builds in one step. If either fails the result is empty and `error` holds the
    // reason, so callers assert that the bytes are not empty before they index into them.
    std::vector<std::uint8_t> build(const std::string& text, std::string& error)
    {
        LevelDescription description;
        if (!LevelTool::parse(text, description, error))
            return {};
        return LevelTool::build(description, error);
    }
};

TEST_F(LevelToolTest, TheHeaderCarriesTheDescriptionsSizeHourMapAndSeed)
{
    std::string error;
    const std::vector<std::uint8_t> bytes = build(smallLevel, error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_TRUE(checkSavedGameBytes(bytes, "test"));
    EXPECT_EQ(bytes[0], SAVED_GAME_VERSION);
    EXPECT_EQ(readInt32(bytes, SAVED_GAME_WIDTH_OFFSET), 20);
    EXPECT_EQ(readInt32(bytes, SAVED_GAME_HEIGHT_OFFSET), 10);
    EXPECT_EQ(readInt32(bytes, SAVED_GAME_DEPTH_OFFSET), 12);
    EXPECT_EQ(bytes[SAVED_GAME_HOUR_OFFSET], 9);
    EXPECT_EQ(bytes[SAVED_GAME_MAP_TYPE_OFFSET], 6);
    EXPECT_EQ(readInt32(bytes, SAVED_GAME_SEED_OFFSET), 77);
    // The named blocks are records with their ids and cells; the marker placed "on the
    // ground" stands on the wall-free column's top.
    bool local = false;
    // The flags catch a named block that has no record at all; without them the checks inside the
    // loop would simply never run for it.
    bool computer = false;
    for (const LevelBlock& block : LevelTool::blockRecords(bytes)) {
        // The other stored blocks are numbered above the named ones, clear of whatever the
        // game hands out before it reads the level.
        if (block.id != 5001 && block.id != 5002) {
            EXPECT_GT(block.id, 5002) << block.x << " " << block.y << " " << block.z;
        }
        if (block.id == 5001) {
            local = true;
            EXPECT_EQ(block.typeCode, 25);
            EXPECT_EQ(block.x, 5);
            EXPECT_EQ(block.y, 3);
            EXPECT_EQ(block.z, 5);
        }
        if (block.id == 5002) {
            computer = true;
            EXPECT_EQ(block.typeCode, 24);
            EXPECT_EQ(block.x, 14);
            // The height is left unchecked because the description gives it as `ground`, which the
            // tool works out from the column.
            EXPECT_EQ(block.z, 8);
        }
    }
    EXPECT_TRUE(local);
    EXPECT_TRUE(computer);
}

// Builds a terrain from the bytes and looks at cells that the pad, fill, clear and block
// statements of smallLevel each decided.
TEST_F(LevelToolTest, TheGameBuildsTheWrittenCellsBack)
{
    std::string error;
    const std::vector<std::uint8_t> bytes = build(smallLevel, error);
    ASSERT_FALSE(bytes.empty()) << error;
    Terrain terrain(0, 0, 0);
    ASSERT_TRUE(terrain.buildFromSavedGame(bytes));
    // The pad: grass up to level 2, nothing from level 3 up but the marker.
    for (std::int32_t y = 1; y < 3; ++y)
        EXPECT_EQ(terrain.blockAt(4, y, 4)->typeCode, 37) << y;
    // The pad ends at level 3, so this cell is empty, while the marker in column 5, 5 stands on
    // that same level.
    EXPECT_EQ(terrain.blockAt(4, 3, 4), nullptr);
    ASSERT_NE(terrain.blockAt(5, 3, 5), nullptr);
    EXPECT_EQ(terrain.blockAt(5, 3, 5)->id, 5001);
    // The wall and the cleared cells.
    for (std::int32_t z = 3; z <= 9; ++z)
        EXPECT_EQ(terrain.blockAt(12, 2, z)->typeCode, 56) << z;
    // These are the two opposite corners of the cleared box, which shows that both ends of the
    // range are included.
    EXPECT_EQ(terrain.blockAt(15, 1, 5), nullptr);
    EXPECT_EQ(terrain.blockAt(16, 1, 6), nullptr);
    // Restoring the ids raised the serial counter past them.
    EXPECT_GE(currentSerialNumber(), 5002);
}

// Round trip through the text form: build, dump, build again. The dump has to spell out ids too,
// because both builds must number every block alike.
TEST_F(LevelToolTest, ADumpWrittenAgainKeepsEveryCellTypeAndId)
{
    std::string error;
    const std::vector<std::uint8_t> original = build(smallLevel, error);
    ASSERT_FALSE(original.empty()) << error;
    std::string dumped;
    ASSERT_TRUE(LevelTool::dump(original, dumped, error)) << error;
    const std::vector<std::uint8_t> again = build(dumped, error);
    ASSERT_FALSE(again.empty()) << error << "\n" << dumped;
    // Header and records agree: the same cells in the same order with the same type codes and
    // ids, the same removals.
    ASSERT_EQ(again.size(), original.size());
    // The comparison starts at the width, so header bytes before it play no part. The equal sizes
    // asserted above keep std::equal inside the second vector.
    EXPECT_TRUE(std::equal(original.begin() + SAVED_GAME_WIDTH_OFFSET, original.begin() + SAVED_GAME_HEADER_SIZE,
        again.begin() + SAVED_GAME_WIDTH_OFFSET));
    const std::vector<LevelBlock> before = LevelTool::blockRecords(original);
    const std::vector<LevelBlock> after = LevelTool::blockRecords(again);
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].id, after[i].id) << i;
        EXPECT_EQ(before[i].typeCode, after[i].typeCode) << i;
        EXPECT_EQ(before[i].x, after[i].x) << i;
        EXPECT_EQ(before[i].y, after[i].y) << i;
        EXPECT_EQ(before[i].z, after[i].z) << i;
    }
}

// Does the round trip on a generated map whose description has a single block statement, so nearly
// everything in the dump comes from the generator. The rebuilt level must hold those blocks once
// each, with the ids they had, and not grow a second set.
TEST_F(LevelToolTest, ALevelOfAGrownMapDumpsAndRebuildsItsTreesAsCells)
{
    std::string error;
    // The id 90001 is far up because a named block must be numbered above the blocks the map
    // generates; a lower one is refused, as IdAmongTheGeneratedOnes shows.
    const std::vector<std::uint8_t> original
        = build("size 30 16 25\nmap 5\nseed 321\nblock 90001 25 15 ground 12\n", error);
    ASSERT_FALSE(original.empty()) << error;
    std::string dumped;
    ASSERT_TRUE(LevelTool::dump(original, dumped, error));
    const std::vector<std::uint8_t> again = build(dumped, error);
    ASSERT_FALSE(again.empty()) << error;
    const std::vector<LevelBlock> before = LevelTool::blockRecords(original);
    const std::vector<LevelBlock> after = LevelTool::blockRecords(again);
    // Trees and mineral cubes are there as records, and come back cell for cell.
    EXPECT_GT(before.size(), 1u);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].id, after[i].id) << i;
        EXPECT_EQ(before[i].typeCode, after[i].typeCode) << i;
    }
}

// One faulty description. `name` becomes the test's name, and `reason` is a fragment that must
// occur somewhere in the error, so the rest of the message may be reworded freely.
struct BadDescription {
    const char* name;
    const char* text;
    const char* reason;
};

void PrintTo(const BadDescription& bad, std::ostream* out)
{
    *out << bad.name;
}

class BadLevelDescriptionTest : public ::testing::TestWithParam<BadDescription> {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        Log::setLogToFile(false);
        resetWorldState();
    }
    void TearDown() override { resetWorldState(); }
};

// A refused description says why and writes no file.
TEST_P(BadLevelDescriptionTest, IsRefusedWithItsReasonAndWritesNoFile)
{
    const BadDescription& bad = GetParam();
    TempFolder folder;
    folder.write("bad.txt", bad.text);
    std::string error;
    // Goes through the whole file path, unlike the tests above: it reads the description from the
    // folder and is told to write into the same one, where success would leave bad.dat.
    EXPECT_FALSE(LevelTool::writeLevel(folder.path("bad.txt"), folder.path(), error));
    EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.path("bad.dat")));
}

// Each text is sound apart from one mistake, so that the expected reason is the one reported.
// Several sit right at a limit: a side of 256 where 255 is the longest, x = 10 in a grid whose
// cells run from 0 to 9, and a box whose x runs from 5 down to 4. In the last case the order of
// statements counts, as the fill comes after the named block and covers its cell.
INSTANTIATE_TEST_SUITE_P(Descriptions, BadLevelDescriptionTest,
    ::testing::Values(BadDescription { "NoSize", "map 6\nseed 1\n", "no \"size\"" },
        BadDescription { "NoSeed", "size 10 10 10\nmap 6\n", "no \"seed\"" },
        BadDescription { "SideTooLong", "size 256 10 10\nmap 6\nseed 1\n", "1 to 255" },
        BadDescription { "SizeTwice", "size 10 10 10\nsize 10 10 10\nmap 6\nseed 1\n", "twice" },
        BadDescription { "UnknownMap", "size 10 10 10\nmap 20\nseed 1\n", "\"map\" takes" },
        BadDescription { "UnknownStatement", "size 10 10 10\nmap 6\nseed 1\ntower 1 2 3\n", "unknown statement" },
        BadDescription { "CellOutsideTheGrid", "size 10 10 10\nmap 6\nseed 1\nfill 56 0 1 0 10 1 0\n", "outside" },
        BadDescription { "BoxTheWrongWayRound", "size 10 10 10\nmap 6\nseed 1\nclear 5 1 5 4 1 5\n", "low corner" },
        BadDescription { "TypeCodeOfNoBlock", "size 10 10 10\nmap 6\nseed 1\nfill 19 1 1 1\n", "type codes" },
        BadDescription { "BrokenNumber", "size 10 10 10\nmap 6\nseed 1x\n", "line 3" },
        // The flat map's columns take serial numbers 101 to 300 here.
        BadDescription { "IdAmongTheGeneratedOnes", "size 10 10 10\nmap 6\nseed 1\nblock 250 25 5 ground 5\n",
            "not above" },
        BadDescription { "IdTwice",
            "size 10 10 10\nmap 6\nseed 1\nblock 5000 25 5 ground 5\nblock 5000 24 7 ground 7\n", "more than one" },
        BadDescription { "WallWithoutHeight", "size 10 10 10\nmap 6\nseed 1\nwall 56 1 1 3 3\n", "\"wall\"" },
        BadDescription { "NamedBlockOverwritten",
            "size 10 10 10\nmap 6\nseed 1\nblock 5000 25 5 2 5\nfill 56 5 2 5\n", "5000" }),
    [](const ::testing::TestParamInfo<BadDescription>& info) { return std::string(info.param.name); });

} // namespace
