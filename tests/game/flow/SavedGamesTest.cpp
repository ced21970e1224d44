/*
 * Saves battles to game files with a stored descriptor beside them, then checks the bytes, the
 * reload and the refusals. battle() builds a terrain equal to what its map generates, so a save of
 * it is a bare 521-byte header, and cells that a test changes afterwards add records. Tests read
 * the file back with fileBytes() and read32(), or plant bytes with writeBytes() before a load. The
 * fixture's clock and alert list stand behind the saved game hooks, which makes dates predictable
 * and messages comparable.
 */
#include "ScenarioTestSupport.h"
#include "engine/online/INetworking.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Type codes here must not be 0: a record that starts with 0 means a removed cell, and one that
// starts with a type code means a block.
constexpr int32_t ROCK = 42;
constexpr int32_t STONE = 43;

// A terrain whose map generates rock on the floor and at (3, 7, 12).
class MappedTerrain : public Terrain {
public:
    using Terrain::Terrain;
    // The save compares cells with this answer, so battle() has to place exactly these blocks for
    // a file without records.
    int32_t naturalTypeCodeAt(int32_t x, int32_t y, int32_t z) const override
    {
        return y == 0 || (x == 3 && y == 7 && z == 12) ? ROCK : 0;
    }
    int32_t mapTypeOfTerrain() const override { return 7; }
    int32_t mapSeedOfTerrain() const override { return 1234; }
};

class SavedGamesTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        resetWorldState();
        INetworking::instance().resetForTests();
        // The hook reads the member at each call, so a test that moves clock changes the time of
        // later saves. The hooks go in after resetWorldState(), which clears them.
        savedGameHooks().now = [this] { return clock; };
        savedGameHooks().showAlert = [this](const std::string& text) { alerts.push_back(text); };
    }
    void TearDown() override
    {
        // The game state and the environment hold plain pointers, so the order is fixed: first the
        // global pointer, then the environment, then the terrain it points to.
        gameState().environment = nullptr;
        environment.reset();
        terrain.reset();
        INetworking::instance().resetForTests();
        ScenarioTest::TearDown();
        resetWorldState();
    }
    // A campaign battle on a 16 x 8 x 16 terrain that matches its map.
    Terrain& battle()
    {
        newGame(GAME_TYPE_CAMPAIGN);
        // The scene goes before the terrain it shows.
        environment.reset();
        terrain = std::make_unique<MappedTerrain>(16, 8, 16);
        for (int32_t x = 0; x < 16; ++x) {
            for (int32_t z = 0; z < 16; ++z)
                terrain->createBlockAt(ROCK, x, 0, z, 0, -1);
        }
        // The map generates this lone block too; left out, it would count as a removed cell and
        // add a 4-byte record to every save.
        terrain->createBlockAt(ROCK, 3, 7, 12, 0, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        environment = std::make_unique<Environment>();
        environment->terrain = terrain.get();
        gameState().environment = environment.get();
        return *terrain;
    }
    // A file that cannot be opened gives an empty vector, not an error, so callers assert the size
    // before they index.
    std::vector<uint8_t> fileBytes(const std::string& id) const
    {
        std::ifstream in(documents.path(savedGameFileName(id)), std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    void writeBytes(const std::string& id, const std::vector<uint8_t>& bytes) const
    {
        // The string is built from a range, so zero bytes inside the data are kept.
        documents.write(savedGameFileName(id), std::string(bytes.begin(), bytes.end()));
    }

    int64_t clock = 1700000000;
    std::unique_ptr<MappedTerrain> terrain;
    std::unique_ptr<Environment> environment;
    std::vector<std::string> alerts;
};

// Reads a little-endian number: 345 is stored as 89, 1, 0, 0, and 89 + 1 * 256 gives 345 again.
// There is no bounds check, so at + 3 must lie inside the vector. The top byte is cast before its
// shift because a value from 128 up would not fit a signed int.
uint32_t read32(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST_F(SavedGamesTest, AnUnchangedTerrainIsAHeaderWithoutRecords)
{
    battle();
    gameState().matchSeconds = 77;
    setPlayerCurrency("minerals", 345, gameState().localPlayerNumber);
    ASSERT_TRUE(saveGameData("first"));
    const std::vector<uint8_t> bytes = fileBytes(gameState().savedGameId);
    ASSERT_EQ(bytes.size(), 521u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(read32(bytes, 1), static_cast<uint32_t>(GAME_TYPE_CAMPAIGN));
    EXPECT_EQ(read32(bytes, 53), 345u);
    EXPECT_EQ(read32(bytes, 105), 77u);
    EXPECT_EQ(read32(bytes, 121), 0u);
    EXPECT_EQ(read32(bytes, 433), 16u);
    EXPECT_EQ(read32(bytes, 437), 8u);
    EXPECT_EQ(read32(bytes, 441), 16u);
    EXPECT_EQ(bytes[446], 7);
    EXPECT_EQ(read32(bytes, 449), 1234u);
    EXPECT_EQ(read32(bytes, 453), 0u);
    // The pairs are half-open ranges that must be zero. Bytes 5 to 8, 157 to 412 and 445 are in no
    // range and have no check of their own here, so a change there goes unnoticed by this test.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> {
             { 9, 53 }, { 57, 105 }, { 109, 121 }, { 125, 157 }, { 413, 433 }, { 447, 449 }, { 457, 521 } }) {
        for (int i = from; i < to; ++i)
            EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << "offset " << i;
    }
}

// The header keeps the battle's hour: the fixed hour when the scene has one, else the whole
// hour of its clock.
TEST_F(SavedGamesTest, TheHeaderKeepsTheBattlesFixedHourElseItsCurrentHour)
{
    struct Case {
        float hour;
        int32_t fixedHour;
        uint8_t stored;
    };
    // A fixedHour of -1 means none is set, and then the clock's hour is cut, not rounded: 17.75
    // gives 17 and 23.99 stays 23 instead of becoming 24. A clock below zero is stored as 0.
    for (const Case& c : { Case { 17.75f, -1, 17 }, Case { 17.75f, 9, 9 }, Case { 0.5f, -1, 0 }, Case { 23.99f, -1, 23 },
             Case { -1.0f, -1, 0 } }) {
        // The program's hooks (the fixture's reset cleared the saved games' own).
        installGameStateHooks();
        battle();
        environment->hour = c.hour;
        environment->fixedHour = c.fixedHour;
        ASSERT_TRUE(saveGameData("hour"));
        const std::vector<uint8_t> bytes = fileBytes(gameState().savedGameId);
        ASSERT_GT(bytes.size(), SAVED_GAME_HOUR_OFFSET);
        EXPECT_EQ(bytes[SAVED_GAME_HOUR_OFFSET], c.stored) << c.hour << " " << c.fixedHour;
        // Each case builds its own battle, so the scene is taken down here in the same order as in
        // TearDown().
        gameState().environment = nullptr;
        environment.reset();
        terrain.reset();
    }
}

// The cells are edited in the order x 3, 1, 2 but come out as 1, 2, 3, so the file's order comes
// from the cells and not from the edits. A removed cell takes 4 bytes (0, x, y, z) and a block 40,
// which puts the records at 521, 525 and 565.
TEST_F(SavedGamesTest, RemovedAndChangedCellsBecomeRecordsInCellOrder)
{
    Terrain& world = battle();
    world.removeBlockAt(3, 7, 12);
    world.removeBlockAt(1, 0, 2);
    world.createBlockAt(STONE, 2, 1, 5, 0, -1);
    ASSERT_TRUE(saveGameData("changed"));
    const std::vector<uint8_t> bytes = fileBytes(gameState().savedGameId);
    ASSERT_EQ(bytes.size(), 521u + 4u + 40u + 4u);
    EXPECT_EQ(read32(bytes, 453), 3u);
    // x 1 first: the removed floor cell (1, 0, 2).
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 521, bytes.begin() + 525), (std::vector<uint8_t> { 0, 1, 0, 2 }));
    EXPECT_EQ(bytes[525], STONE);
    // A block record keeps its cell in bytes 8 to 10, after the type code in byte 0.
    EXPECT_EQ(bytes[525 + 8], 2);
    EXPECT_EQ(bytes[525 + 9], 1);
    EXPECT_EQ(bytes[525 + 10], 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 565, bytes.end()), (std::vector<uint8_t> { 0, 3, 7, 12 }));
}

// The block's type still matches the map, so comparing type codes alone would skip it and lose the
// add-on. It therefore costs a full 40-byte record.
TEST_F(SavedGamesTest, ANaturalBlockWithAFaceAddOnIsStoredAsABlockRecord)
{
    Terrain& world = battle();
    Block* edge = world.blockAt(0, 0, 4);
    ASSERT_NE(edge, nullptr);
    // The outer side of the border block is open: a ladder may hang there.
    ASSERT_NE(edge->getFace(FaceIndex::minusX)->attachAddOn(7, 0, -1), nullptr);
    ASSERT_TRUE(saveGameData("ladder"));
    const std::vector<uint8_t> bytes = fileBytes(gameState().savedGameId);
    ASSERT_EQ(bytes.size(), 521u + 40u);
    EXPECT_EQ(read32(bytes, 453), 1u);
    EXPECT_EQ(bytes[521], ROCK);
    EXPECT_EQ((std::vector<uint8_t> { bytes[529], bytes[530], bytes[531] }), (std::vector<uint8_t> { 0, 0, 4 }));
}

TEST_F(SavedGamesTest, SaveLoadAndSaveAgainGiveTheSameBytesAndTheDescriptorSurvivesARestart)
{
    Terrain& world = battle();
    world.removeBlockAt(3, 7, 12);
    gameState().attackLevel = 4;
    ASSERT_TRUE(saveGameData("round"));
    const std::string id = gameState().savedGameId;
    const std::vector<uint8_t> first = fileBytes(id);
    // The section is noted before the restart and set again afterwards, so the descriptor is
    // looked up where it was stored.
    const std::string section = DataManager::getSection();
    restartStore();
    DataManager::setSection(section);
    const SavedGameInfo info = loadSavedGameInfo(id);
    EXPECT_EQ(info.id, id);
    EXPECT_EQ(info.name, "round");
    EXPECT_EQ(info.mode, GAME_TYPE_CAMPAIGN);
    EXPECT_EQ(info.level, 4);
    EXPECT_EQ(info.terrainMapType, 7);
    // This is the volume of the terrain, 2048 cells, not the 256 blocks left standing after the
    // removal.
    EXPECT_EQ(info.blockCount, 16 * 8 * 16);
    EXPECT_EQ(info.date, static_cast<int32_t>(clock));
    loadGame(id);
    EXPECT_EQ(gameState().savedGameId, id);
    EXPECT_EQ(gameState().currentInfo.name, "round");
    EXPECT_EQ(gameState().gamePhase, GAME_PHASE_PLAYING);
    // The level of 4 lives in the descriptor only: the load starts at 1, and the second save still
    // gives the same bytes.
    EXPECT_EQ(gameState().attackLevel, 1);
    // An empty name is accepted here because the loaded game already has one; a new battle is
    // refused without a name.
    ASSERT_TRUE(saveGameData(""));
    EXPECT_EQ(fileBytes(id), first);
}

TEST_F(SavedGamesTest, ASavedGameLoadedTwiceGivesTheSameState)
{
    Terrain& world = battle();
    world.removeBlockAt(3, 7, 12);
    gameState().matchSeconds = 321;
    gameState().difficulty = 2;
    setPlayerCurrency("minerals", 77, gameState().localPlayerNumber);
    ASSERT_TRUE(saveGameData("twice"));
    const std::string id = gameState().savedGameId;
    // Starts a new game before each load, so the second result cannot simply be state left over
    // from the first.
    auto loadedState = [&id] {
        newGame(GAME_TYPE_CAMPAIGN);
        loadGame(id);
        return std::make_tuple(gameState().matchSeconds, gameState().difficulty, gameState().terrainMapType,
            gameState().attackLevel, getPlayerCurrency("minerals", gameState().localPlayerNumber),
            gameState().gamePhase, gameState().savedGameId);
    };
    const auto first = loadedState();
    EXPECT_EQ(first, loadedState());
    // Two loads that both fell back to defaults would also be equal, so the saved values are
    // checked by number.
    EXPECT_EQ(std::get<0>(first), 321);
    EXPECT_EQ(std::get<1>(first), 2);
    EXPECT_EQ(std::get<2>(first), 7);
    EXPECT_EQ(std::get<4>(first), 77);
}

// The good file is 565 bytes: the header, the block at x 2 and the removed cell at x 3. Each
// shorter length from 0 to 564 is tried, then eight files with one changed byte.
TEST_F(SavedGamesTest, DamagedFilesAreRefusedAndLeaveFileAndDescriptorAsTheyWere)
{
    Terrain& world = battle();
    world.removeBlockAt(3, 7, 12);
    world.createBlockAt(STONE, 2, 1, 5, 0, -1);
    ASSERT_TRUE(saveGameData("good"));
    const std::string id = gameState().savedGameId;
    const std::vector<uint8_t> good = fileBytes(id);
    ASSERT_TRUE(checkSavedGameBytes(good, "good"));
    std::vector<std::vector<uint8_t>> damaged;
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    auto withByte = [&good](std::size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // In order: two unknown format numbers, a width of 0, a width of 16 + 256 = 272, a negative
    // depth, 9 records where 2 follow, a negative record count, and a block at x 16 where 15 is
    // the last cell.
    damaged.push_back(withByte(0, 2));
    damaged.push_back(withByte(0, 255));
    damaged.push_back(withByte(433, 0));
    damaged.push_back(withByte(434, 1));
    damaged.push_back(withByte(441 + 3, 0x80));
    damaged.push_back(withByte(453, 9));
    damaged.push_back(withByte(456, 0x80));
    damaged.push_back(withByte(521 + 8, 16));
    Log::setLogToFile(false);
    for (const std::vector<uint8_t>& bytes : damaged) {
        EXPECT_FALSE(checkSavedGameBytes(bytes, "damaged")) << bytes.size();
        writeBytes(id, bytes);
        // Cleared so that an id set by a refused load would show.
        gameState().savedGameId.clear();
        loadGame(id);
        EXPECT_TRUE(gameState().savedGameId.empty()) << bytes.size();
        EXPECT_FALSE(gameState().hasLoadedGame);
        EXPECT_EQ(gameState().gamePhase, GAME_PHASE_PLAYING);
        EXPECT_EQ(fileBytes(id), bytes);
        EXPECT_EQ(loadSavedGameInfo(id).name, "good");
    }
}

TEST_F(SavedGamesTest, AFailedWriteLeavesWhatStoodThereAndTheDescriptorUntouched)
{
    battle();
    ASSERT_TRUE(saveGameData("kept"));
    const std::string id = gameState().savedGameId;
    const int32_t date = loadSavedGameInfo(id).date;
    // With the clock moved on, a descriptor rewritten in spite of the failure would carry a later
    // date.
    clock += 50;
    // A folder where the file should be cannot be replaced.
    std::filesystem::remove(documents.path(savedGameFileName(id)));
    std::filesystem::create_directory(documents.path(savedGameFileName(id)));
    // The file inside matters: an empty folder could be removed to make room, a filled one cannot.
    documents.write(savedGameFileName(id) + "/inside", "x");
    Log::setLogToFile(false);
    EXPECT_FALSE(saveGameData("renamed"));
    EXPECT_TRUE(std::filesystem::exists(documents.path(savedGameFileName(id) + "/inside")));
    EXPECT_EQ(loadSavedGameInfo(id).date, date);
    EXPECT_EQ(readSavedGameName(id), "kept");
}

TEST_F(SavedGamesTest, IdsAreNeverReusedAndNamesOutsideTheFolderTouchNoFile)
{
    battle();
    ASSERT_TRUE(saveGameData("one"));
    const std::string first = gameState().savedGameId;
    // Without an id the next save makes a new game. The clock has not moved, so both ids start
    // with the same ten digits and must differ after them.
    gameState().savedGameId.clear();
    ASSERT_TRUE(saveGameData("two"));
    EXPECT_NE(gameState().savedGameId, first);
    EXPECT_EQ(first.substr(0, 10), std::to_string(clock));
    // A downloaded base is saved as a game of its own.
    gameState().savedGameId = TEMP_SAVED_GAME_ID;
    ASSERT_TRUE(saveGameData("three"));
    EXPECT_NE(gameState().savedGameId, TEMP_SAVED_GAME_ID);

    documents.write("b.dat", "keep");
    // With this id the file name would lead out of its folder name to b.dat. Deleting drops the
    // descriptor and returns true, but the file must stay.
    DataManager::setString("gamea/../b.id", "a/../b");
    EXPECT_TRUE(deleteSavedGame("a/../b"));
    EXPECT_TRUE(std::filesystem::exists(documents.path("b.dat")));
    loadGame("a/../b");
    EXPECT_FALSE(gameState().hasLoadedGame);
}

TEST_F(SavedGamesTest, DeletingAGameRemovesOnlyItsOwnKeys)
{
    // One id is the start of the other, so a delete that matched keys by the prefix "game12" would
    // take game 123 as well.
    SavedGameInfo a;
    a.id = "12";
    a.name = "short";
    SavedGameInfo b;
    b.id = "123";
    b.name = "long";
    saveSavedGameInfo(a);
    saveSavedGameInfo(b);
    documents.write("game12.dat", "x");
    EXPECT_TRUE(deleteSavedGame("12"));
    EXPECT_FALSE(savedGameExists("12"));
    EXPECT_TRUE(savedGameExists("123"));
    EXPECT_EQ(readSavedGameName("123"), "long");
    EXPECT_FALSE(std::filesystem::exists(documents.path("game12.dat")));
    EXPECT_FALSE(deleteSavedGame("12"));
    EXPECT_FALSE(savedGameExists(""));
    // A descriptor counts only if the id stored in it equals the id asked for.
    DataManager::setString("game77.id", "78");
    EXPECT_FALSE(savedGameExists("77"));
}

// Cells are stored as single bytes: an axis of 256 cells would wrap onto cell 0.
TEST_F(SavedGamesTest, ATerrainTooLargeForByteCellsIsNotSaved)
{
    Terrain& world = battle();
    Log::setLogToFile(false);
    // Only the size field changes and the blocks stay, so setting it back to 16 gives the plain
    // header again.
    world.sizeX = 256.0f;
    EXPECT_TRUE(buildSavedGameBytes(world).empty());
    EXPECT_FALSE(saveGameData("wide"));
    world.sizeX = 16.0f;
    EXPECT_EQ(buildSavedGameBytes(world).size(), 521u);
}

TEST_F(SavedGamesTest, SavingNeedsABattleAndAName)
{
    EXPECT_FALSE(saveGameData("x"));
    battle();
    EXPECT_FALSE(saveGameData(""));
    // A refused save must not leave a new id behind.
    EXPECT_TRUE(gameState().savedGameId.empty());
}

TEST_F(SavedGamesTest, AFailedOrNewerDownloadAlertsAndGoesOnFromGeneratedTerrain)
{
    battle();
    gameState().baseKey = "abc";
    loadGame("");
    // No web service: the request fails at the next update.
    INetworking::instance().update();
    EXPECT_EQ(alerts, std::vector<std::string> { BASE_DOWNLOAD_FAILED_MESSAGE });
    EXPECT_TRUE(gameState().baseKey.empty());
    EXPECT_EQ(gameState().gamePhase, GAME_PHASE_PLAYING);

    alerts.clear();
    // The zero sizes would be refused as damage too, but the format number is what decides the
    // alert.
    std::vector<uint8_t> newer(521, 0);
    newer[0] = 2;
    writeBytes(TEMP_SAVED_GAME_ID, newer);
    network->matchActive = true;
    onBaseDownloaded(nullptr);
    EXPECT_EQ(alerts, std::vector<std::string> { NEWER_BASE_MESSAGE });
    EXPECT_FALSE(gameState().hasLoadedGame);
}

} // namespace
