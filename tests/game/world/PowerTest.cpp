/*
 * Checks how power reaches consumers and how mines are placed, pay out, leave deposits and are
 * saved. The fixture supplies a live floor terrain that records its steps, and hooks that let a
 * test choose the game type, the local player and the like. Most tests walk a table of cases,
 * placing blocks and then reading their state, the pool of their team and race, or the recorded
 * steps. Placing or removing a block already updates the power; a test calls propagatePower()
 * itself after writing a field directly or to repeat the pass. Distances are in units, 50 to a
 * cell.
 */
#include "engine/core/FrameRate.h"
#include "game/data/GameCurrency.h"
#include "game/world/BlockPower.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/TerrainResourceBlock.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t humans = 0;
constexpr std::int32_t goblocks = 1;
constexpr std::int32_t team = 1;
constexpr std::int32_t minePlayer = 2;

} // namespace

class PowerTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seamsOwned = std::make_unique<SeamRecorder>();
        terrain = floorTerrain(20, 14, 20);
    }
    void TearDown() override
    {
        // The order is deliberate: the terrain goes while the hooks are still installed. Left to
        // member destruction, the recorder would go first, being declared after the terrain.
        terrain.reset();
        seamsOwned.reset();
        clearPlayerWallets();
        WorldTest::TearDown();
    }
    // A deposit of the amount at (x, 1, z), placed while the terrain is live.
    TerrainResourceBlock* deposit(std::int32_t x, std::int32_t z, std::int32_t amount)
    {
        Block* block = placeOfType(*terrain, BlockType::rareMineralDeposit, x, 1, z, 0, Block::noRace);
        auto* resource = static_cast<TerrainResourceBlock*>(block);
        // A refused placement yields null, which is handed on to the caller without setting an
        // amount.
        if (resource != nullptr) {
            resource->setAmount(amount);
        }
        return resource;
    }
    std::unique_ptr<RecordingTerrain> terrain;
    // Made after the world reset, which clears every hook.
    std::unique_ptr<SeamRecorder> seamsOwned;
    SeamRecorder& seams() { return *seamsOwned; }
};

TEST_F(PowerTest, ConsumersArePoweredInRangeOfTheirOwnTeamAndRace)
{
    // The generator (range 200 each way) stands at cell 10; consumers 120 and 240 units away.
    // It replaces the ground it stands in.
    Block* generator = placeOfType(*terrain, PowerGridBlock::humanGeneratorType, 10, 0, 10, team, humans);
    ASSERT_NE(generator, nullptr);
    struct Case {
        std::int32_t x, y, z, team, race;
        bool powered;
    };
    // Reach is measured per axis from cell 10: x 14 is 4 * 50 = 200 units away and just inside, x
    // 15 is 250 and outside.
    const Case cases[] = {
        { 12, 1, 10, team, humans, true }, // 100 units
        { 14, 1, 10, team, humans, true }, // 200 units: the edge holds
        { 15, 1, 10, team, humans, false }, // 250 units
        { 11, 1, 10, team, goblocks, false }, // another race
        { 10, 1, 11, team + 1, humans, false }, // another team
        { 10, 12, 12, team, humans, true }, // 600 units up: height does not matter for consumers
    };
    // The high consumer stands in the air.
    terrain->neverFall = true;
    std::vector<FakeConsumer*> consumers;
    for (const Case& c : cases) {
        FakeConsumer* block = placeConsumer(*terrain, c.x, c.y, c.z, c.team, c.race);
        ASSERT_NE(block, nullptr) << c.x << " " << c.y << " " << c.z;
        consumers.push_back(block);
    }
    for (std::size_t i = 0; i < consumers.size(); ++i) {
        EXPECT_EQ(consumers[i]->canOperate(), cases[i].powered) << i;
    }
    // Four of the six consumers are of this team and race, and the used side shows all four
    // although only three are powered. It stands for what is asked for, not what is delivered.
    EXPECT_EQ(powerPoolText(powerPoolOf(team, humans)), "4/10000");
}

TEST_F(PowerTest, TwoBoostersWidenTheRangeByOneBoostOnly)
{
    auto* grid = static_cast<PowerGridBlock*>(placeOfType(*terrain, 27, 10, 1, 10, team, humans));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rangeX, 300);
    ASSERT_NE(placeOfType(*terrain, PowerBlock::boosterType, 11, 1, 10, team, humans), nullptr);
    EXPECT_EQ(grid->rangeX, 350);
    EXPECT_EQ(grid->rangeZ, 350);
    // Boosts do not add up: the range goes from 300 to 350 with the first booster and stays there
    // with the second, instead of reaching 400.
    ASSERT_NE(placeOfType(*terrain, PowerBlock::boosterType, 9, 1, 10, team, humans), nullptr);
    EXPECT_EQ(grid->rangeX, 350);
    EXPECT_EQ(grid->boostTotal, 50.0f);
    // A booster above the grid's vertical reach (500) boosts nothing; a consumer 350 away is
    // powered only through the boost.
    FakeConsumer* far = placeConsumer(*terrain, 17, 1, 10, team, humans);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->canOperate());
    // The two boosters each put 1 into the pool besides the grid's 10000.
    EXPECT_EQ(powerPoolOf(team, humans).supply, 10002.0f);
}

TEST_F(PowerTest, SuppliersAndBoostersMustStandWithinTheVerticalRange)
{
    auto* grid = static_cast<PowerGridBlock*>(placeOfType(*terrain, 27, 10, 1, 10, team, humans));
    ASSERT_NE(grid, nullptr);
    grid->rangeY = 100;
    // Writing rangeY directly recalculates nothing, so the pass is run by hand.
    propagatePower();
    Block* high = placeOfType(*terrain, PowerBlock::boosterType, 10, 1, 11, team, humans);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(grid->rangeX, 350);
    // Taking the booster away must also take its 50 units back, so the range is not merely raised
    // once and kept.
    terrain->removeBlock(high);
    deleteDeferredBlocks();
    EXPECT_EQ(grid->rangeX, 300);
    // Three cells up is 150 units: out of the grid's reach of 100.
    Block* column = nullptr;
    // Builds a pillar for the booster to stand on, since this test leaves falling switched on.
    for (std::int32_t y = 1; y <= 3; ++y) {
        column = placeOfType(*terrain, 24, 12, y, 12, team, humans);
        ASSERT_NE(column, nullptr);
    }
    // Only the height can rule this booster out: sideways it is 2 cells, or 100 units, from the
    // grid and well within 300.
    ASSERT_NE(placeOfType(*terrain, PowerBlock::boosterType, 12, 4, 12, team, humans), nullptr);
    EXPECT_EQ(grid->rangeX, 300);
}

TEST_F(PowerTest, SupplyRunsOutInListOrder)
{
    auto* grid = static_cast<PowerGridBlock*>(placeOfType(*terrain, 27, 10, 1, 10, team, humans));
    ASSERT_NE(grid, nullptr);
    // Lowers the supply to 2 so that three consumers asking for 1 each cannot all be served. They
    // stand at most 100 units away on either axis, so range plays no part in the result.
    grid->getPower()->setSupply(2.0f);
    std::vector<FakeConsumer*> consumers;
    for (std::int32_t x = 8; x <= 12; x += 2) {
        consumers.push_back(placeConsumer(*terrain, x, 1, 12, team, humans));
        ASSERT_NE(consumers.back(), nullptr);
    }
    // Drops the steps recorded during set-up, so that the list taken at the end holds only what
    // happens from here on.
    terrain->take();
    propagatePower();
    EXPECT_TRUE(consumers[0]->canOperate());
    EXPECT_TRUE(consumers[1]->canOperate());
    EXPECT_FALSE(consumers[2]->canOperate());
    // The third consumer still counts as demand although it gets nothing, hence 3 used against a
    // supply of 2.
    EXPECT_EQ(powerPoolText(powerPoolOf(team, humans)), "3/2");
    // Losing the first consumer powers the third, which drops its disabled overlay.
    terrain->removeBlock(consumers[0]);
    EXPECT_TRUE(consumers[2]->canOperate());
    const std::vector<std::string> steps = terrain->take();
    EXPECT_NE(std::find(steps.begin(), steps.end(), formatString("hide icon 1 for %d", consumers[2]->id)), steps.end());
}

TEST_F(PowerTest, AFreshUnpoweredConsumerShowsItsOverlayOnce)
{
    FakeConsumer* lonely = placeConsumer(*terrain, 3, 1, 3, team, humans);
    ASSERT_NE(lonely, nullptr);
    const std::vector<std::string> first = terrain->take();
    // Counted rather than searched for, so that showing the overlay twice during one placement
    // fails as well.
    EXPECT_EQ(std::count(first.begin(), first.end(), formatString("icon 1 for %d", lonely->id)), 1);
    // Nothing has changed for the consumer, so a repeated pass must not show the overlay again.
    propagatePower();
    const std::vector<std::string> again = terrain->take();
    EXPECT_EQ(std::count(again.begin(), again.end(), formatString("icon 1 for %d", lonely->id)), 0);
}

TEST_F(PowerTest, MinePlacementRules)
{
    deposit(4, 4, 30);
    deposit(6, 6, 30);
    struct Case {
        const char* name;
        std::int32_t code, x, y, z;
        bool placed;
        bool producing;
    };
    // "In the air" here means a cell that holds no block, even right above the floor. A full mine
    // needs a block to replace: a deposit gives it stock and it produces, while ground lets it
    // stand idle. The small mine is the reverse, refused on a deposit and accepted in an empty
    // cell.
    const Case cases[] = {
        { "small mine on a deposit", PowerGridBlock::smallGoblockMineType, 4, 1, 4, false, false },
        { "small mine on ground", PowerGridBlock::smallGoblockMineType, 8, 1, 8, true, false },
        { "mine on a deposit", PowerGridBlock::goblockMineType, 6, 1, 6, true, true },
        { "mine in the air", PowerGridBlock::goblockMineType, 10, 1, 10, false, false },
        { "mine replacing the ground", PowerGridBlock::goblockMineType, 12, 0, 12, true, false },
        { "plain grid in the air", 27, 14, 1, 14, true, false },
    };
    for (const Case& c : cases) {
        Block* block = placeOfType(*terrain, c.code, c.x, c.y, c.z, team, goblocks, minePlayer);
        EXPECT_EQ(block != nullptr, c.placed) << c.name;
        if (block != nullptr) {
            EXPECT_EQ(static_cast<PowerGridBlock*>(block)->isProducing(), c.producing) << c.name;
        }
    }
    // Looked up again through the terrain to show that the mine now occupies the deposit's cell
    // and took over its amount of 30.
    auto* mine = static_cast<PowerGridBlock*>(terrain->blockAt(6, 1, 6));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->stock, 30.0f);
    EXPECT_TRUE(mine->canBeCaptured());
}

TEST_F(PowerTest, AMinePaysUntilItsStockIsGoneOutsideMultiplayer)
{
    struct Case {
        bool multiplayer;
        std::int32_t gameType;
        std::int32_t payments;
    };
    // Stock 3, amount 1, 10 intervals of time.
    const Case cases[] = {
        { false, GAME_TYPE_CAMPAIGN, 3 },
        { false, GAME_TYPE_COOP, 3 },
        { true, GAME_TYPE_COOP, 10 },
        { false, GAME_TYPE_SANDBOX, 0 },
        { false, GAME_TYPE_EDITOR, 0 },
    };
    std::int32_t x = 2;
    for (const Case& c : cases) {
        seams().gameType = c.gameType;
        worldHooks().isMultiplayerGame = [&c] { return c.multiplayer; };
        createPlayerWallet(minePlayer, nullptr);
        // Starting each case from zero makes the final balance equal to the number of payments, as
        // each one is worth 1.
        setPlayerCurrency(PowerGridBlock::mineralsCurrency, 0, minePlayer);
        // The deposit must be there before the mine, which takes its stock of 3 from the block it
        // replaces.
        deposit(x, 2, 3);
        auto* mine = static_cast<PowerGridBlock*>(
            placeOfType(*terrain, PowerGridBlock::humanGeneratorType, x, 1, 2, team, humans, minePlayer));
        ASSERT_NE(mine, nullptr);
        // Turns in one interval, cut to a whole number, times ten. The five extra turns give the
        // tenth payment room for rounding in the mine's timer.
        const int turns = static_cast<int>(mine->productionInterval * frameRate()) * 10 + 5;
        for (int turn = 0; turn < turns; ++turn) {
            // Updates this mine alone instead of running whole turns, so the balance comes from
            // nothing else.
            mine->update();
        }
        EXPECT_EQ(getPlayerCurrency(PowerGridBlock::mineralsCurrency, minePlayer), c.payments)
            << "game type " << c.gameType << (c.multiplayer ? " multiplayer" : "");
        terrain->removeBlock(mine);
        // Moves to a fresh column, because a mine that goes can leave a deposit in its cell.
        x += 2;
    }
}

TEST_F(PowerTest, AGoingMineLeavesADepositWithItsStockUnlessItIsTheLocalCampaignMine)
{
    struct Case {
        const char* name;
        bool destroy;
        std::int32_t localPlayer;
        std::int32_t gameType;
        bool leavesDeposit;
    };
    // The deposit is missing only when both conditions meet, the mine being the local player's and
    // the game a campaign. The last row changes just the game type and gets its deposit back.
    const Case cases[] = {
        { "destroyed", true, -1, GAME_TYPE_CAMPAIGN, true },
        { "removed", false, -1, GAME_TYPE_CAMPAIGN, true },
        { "local campaign mine destroyed", true, minePlayer, GAME_TYPE_CAMPAIGN, false },
        { "local co-op mine destroyed", true, minePlayer, GAME_TYPE_COOP, true },
    };
    std::int32_t x = 2;
    for (const Case& c : cases) {
        seams().gameType = c.gameType;
        worldHooks().localPlayer = [&c] { return c.localPlayer; };
        deposit(x, 5, 20);
        auto* mine = static_cast<PowerGridBlock*>(
            placeOfType(*terrain, PowerGridBlock::blockoidMineType, x, 1, 5, team, 4, minePlayer));
        ASSERT_NE(mine, nullptr) << c.name;
        // Set apart from the deposit's original 20 to show that the current stock is what returns.
        // The fraction is cut, so 7.5 becomes an amount of 7.
        mine->stock = 7.5f;
        if (c.destroy) {
            mine->destroy();
        } else {
            mine->removeFromTerrain();
        }
        // Asks the terrain and not the mine pointer, which must not be used once the mine has
        // gone.
        const Block* left = terrain->blockAt(x, 1, 5);
        EXPECT_EQ(left != nullptr, c.leavesDeposit) << c.name;
        if (left != nullptr) {
            ASSERT_EQ(left->typeCode, BlockType::rareMineralDeposit) << c.name;
            EXPECT_EQ(static_cast<const TerrainResourceBlock*>(left)->getAmount(), 7) << c.name;
        }
        x += 2;
    }
}

TEST_F(PowerTest, TheStockTravelsAsASigned16BitValueAtOffset32)
{
    struct Case {
        float stock;
        std::int16_t stored;
        bool producing;
    };
    // The stock is cut toward zero and limited to the 16-bit range: 70000 becomes 32767, where
    // plain wrapping would give 4464. After loading, a mine produces only with a stock above zero.
    const Case cases[] = {
        { 12.9f, 12, true },
        { 0.0f, 0, false },
        { -5.0f, -5, false },
        { 70000.0f, 32767, true },
    };
    for (const Case& c : cases) {
        PowerGridBlock written(nullptr, PowerGridBlock::goblockMineType);
        written.stock = c.stock;
        BlockRecord record {};
        written.writeSaveRecord(record);
        // The low byte comes first. For -5 the bytes are 0xFB and 0xFF, which join to 0xFFFB and
        // read as -5 once cast to a signed type.
        EXPECT_EQ(static_cast<std::int16_t>(record[32] | (record[33] << 8)), c.stored) << c.stock;
        // A second block does the reading, so its values can only come from the record.
        PowerGridBlock read(nullptr, PowerGridBlock::goblockMineType);
        ASSERT_TRUE(read.readSaveRecord(record.data(), record.size()));
        EXPECT_EQ(read.stock, static_cast<float>(c.stored));
        EXPECT_EQ(read.isProducing(), c.producing) << c.stock;
    }
    PowerGridBlock refused(nullptr, PowerGridBlock::goblockMineType);
    const std::uint8_t shortRecord[8] {};
    EXPECT_FALSE(refused.readSaveRecord(shortRecord, sizeof shortRecord));
    // Null is refused even when the size given is that of a full record.
    EXPECT_FALSE(refused.readSaveRecord(nullptr, blockRecordSize));
    EXPECT_FALSE(refused.isProducing());
}

TEST_F(PowerTest, PoolsAreKeyedByTeamTimesAHundredPlusRaceAsSignedBytes)
{
    EXPECT_EQ(powerPoolKey(1, 0), 100);
    EXPECT_EQ(powerPoolKey(3, 4), 304);
    // As a signed byte 255 is -1, so the key is -100 + 100 = 0. In the same way 200 becomes -56
    // and gives -5599 with race 1.
    EXPECT_EQ(powerPoolKey(255, 100), -100 + 100);
    EXPECT_EQ(powerPoolKey(200, 1), -56 * 100 + 1);
    EXPECT_EQ(powerPoolText(PowerPool { 10000.0f, 0.0f, 2.4f }), "2/10000");
}

TEST_F(PowerTest, MineTypesByRace)
{
    // Only races 0 to 4 have a mine type; numbers on either side of them give -1 and not a default
    // mine.
    const std::pair<std::int32_t, std::int32_t> cases[]
        = { { 0, 75 }, { 1, 90 }, { 2, 100 }, { 3, 114 }, { 4, 126 }, { 5, -1 }, { -1, -1 }, { 100, -1 } };
    for (const auto& [race, type] : cases) {
        EXPECT_EQ(PowerGridBlock::getMineTypeForRace(race), type) << race;
    }
}

TEST_F(PowerTest, MineSetUpDrawsFromTheSynchronisedGeneratorOnlyWithATerrain)
{
    struct Case {
        std::int32_t code;
        std::int32_t draws;
    };
    // The exact number of draws matters, since one more or less would shift every later draw from
    // the shared generator.
    const Case cases[] = { { 27, 0 }, { 75, 0 }, { 90, 2 }, { 91, 3 }, { 100, 0 } };
    for (const Case& c : cases) {
        const std::int32_t before = syncedRandomCount();
        std::unique_ptr<Block> made = createBlock(terrain.get(), c.code, team, -1);
        EXPECT_EQ(syncedRandomCount() - before, c.draws) << c.code;
        made->remove(true);
        // The pointer gives the block up without deleting it, because remove(true) has already
        // passed it on for deferred deletion.
        made.release();
        const std::int32_t loose = syncedRandomCount();
        // Without a terrain even 90 and 91, which draw two and three numbers above, must leave the
        // generator untouched.
        createBlock(nullptr, c.code, team, -1);
        EXPECT_EQ(syncedRandomCount(), loose) << c.code;
    }
}

TEST_F(PowerTest, RangesFollowTheGameAndTheTerrainsShape)
{
    struct Case {
        const char* name;
        std::int32_t w, d;
        bool multiplayer;
        std::int32_t scenario;
        std::int32_t blockTeam;
        std::int32_t code;
        std::array<std::int32_t, 3> ranges;
    };
    // Sides of 40 and 20 double the range along the shorter one, so a wide terrain turns z from
    // 200 to 400. The plain grid 27 keeps its range on the same terrain. Multiplayer halves the
    // vertical reach from 500 to 250.
    const Case cases[] = {
        { "square", 20, 20, false, -1, 1, 75, { 200, 500, 200 } },
        { "multiplayer", 20, 20, true, -1, 1, 75, { 200, 250, 200 } },
        { "neutral", 20, 20, false, -1, 255, 75, { 300, 500, 300 } },
        { "computer side", 20, 20, false, -1, -1, 75, { 300, 500, 300 } },
        { "endless", 20, 20, false, 1, 1, 75, { 300, 500, 300 } },
        { "endless zomblock", 20, 20, false, 1, 1, 100, { 1, 300, 1 } },
        { "wide", 40, 20, false, -1, 1, 75, { 200, 500, 400 } },
        { "deep", 20, 40, false, -1, 1, 75, { 400, 500, 200 } },
        { "wide plain grid", 40, 20, false, -1, 1, 27, { 300, 500, 300 } },
    };
    for (const Case& c : cases) {
        // Both hooks must be set before the block is made, as its ranges are fixed during creation
        // and read straight afterwards.
        worldHooks().isMultiplayerGame = [&c] { return c.multiplayer; };
        worldHooks().currentScenarioId = [&c] { return c.scenario; };
        Terrain shaped(c.w, 4, c.d);
        std::unique_ptr<Block> made = createBlock(&shaped, c.code, c.blockTeam, -1);
        auto* grid = static_cast<PowerGridBlock*>(made.get());
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<std::int32_t, 3> { grid->rangeX, grid->rangeY, grid->rangeZ }), c.ranges) << c.name;
        made->remove(true);
        made.release();
        deleteDeferredBlocks();
    }
}
