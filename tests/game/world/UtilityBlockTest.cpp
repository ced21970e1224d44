/*
 * Checks the flare launcher, farm, storage, lamp and lookout blocks by placing them on a floor
 * terrain, sending them actions or turns, and reading back their fields. Hook recorders catch the
 * messages, shells and sounds that the blocks would pass to the rest of the game, and player
 * wallets pay for reloads and deposits. The later tests write these blocks to their kind data and
 * saved records, read them back, and confirm that their values enter the terrain's state hash. The
 * flare light and the lookout registry with its countdown are shared state outside any block.
 */
#include "engine/core/FrameRate.h"
#include "game/data/GameCurrency.h"
#include "game/world/BlockKindDataBytes.h"
#include "game/world/BlockPower.h"
#include "game/world/FlareBlock.h"
#include "game/world/FlareLight.h"
#include "game/world/FoodBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/LookoutBlock.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/TerrainLight.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/FakeUtilityHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The four ids differ, so a block that mixed up its team and its player would be noticed: a shell
// must carry team 1 although its launcher belongs to player 2.
constexpr std::int32_t humans = 0;
constexpr std::int32_t team = 1;
constexpr std::int32_t localPlayer = 2;
constexpr std::int32_t otherPlayer = 3;
// The key under which wallets, reload costs and stored amounts are all looked up.
constexpr const char* minerals = "minerals";
constexpr std::int32_t rock = 42;
constexpr std::int32_t ice = 36;
constexpr std::int32_t water = 32;
constexpr std::int32_t grass = 37;

// A flare launcher that needs power it never gets.
class UnpoweredFlare : public FlareBlock {
public:
    explicit UnpoweredFlare(Terrain* owner)
        : FlareBlock(owner, FlareBlock::flareType)
    {
        // Set in the constructor's body, after the base constructor has run, so it replaces
        // whatever power the base may have set.
        power = std::make_unique<BlockPower>(this, 1.0f, 0.0f);
    }
};

// Builds an action as a player would send it. The amount goes into the first parameter, where
// deposit and withdraw look for it; use and reload leave it at 0.
BlockAction order(std::int32_t type, std::int32_t player, float amount = 0.0f)
{
    BlockAction action;
    action.type = type;
    action.actingPlayer = player;
    action.parameters[0] = amount;
    return action;
}

// A character at a fixed centre, alive or dead.
class PlacedCharacter : public FakeCharacter {
public:
    PlacedCharacter(std::int32_t id, const std::array<float, 3>& centre, bool dead)
        : FakeCharacter(id)
        , centre(centre)
        , dead(dead)
    {
    }
    // The lookout scan depends on these two answers: the centre decides the range, and a dead
    // character is passed over.
    std::array<float, 3> getCenterPosition() const override { return centre; }
    bool isDeadOrDestroyed() const override { return dead; }
    std::array<float, 3> centre;
    bool dead;
};

} // namespace

// Sets up a terrain, hook recorders and wallets for the local player and one other, so that
// payment and the showing of messages can be told apart by player.
class UtilityBlockTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        hooks = std::make_unique<UtilityHookRecorder>();
        // Decides whose refusals are shown: a message for player 2 is recorded, one for player 3
        // is not.
        worldHooks().localPlayer = [] { return localPlayer; };
        // The currency is registered and put in the match category before the wallets are created.
        GameCurrency* match = registerCurrency(minerals, "Minerals", "", "", 0, -1);
        match->category = CURRENCY_CATEGORY_MATCH;
        createPlayerWallet(localPlayer, nullptr);
        createPlayerWallet(otherPlayer, nullptr);
        terrain = floorTerrain(16, 10, 16);
    }
    void TearDown() override
    {
        // The terrain and its blocks go first, while the recorders still exist for anything called
        // on the way out. Currencies are global, so they are reset for the next test.
        terrain.reset();
        hooks.reset();
        seams.reset();
        resetCurrenciesForTests();
        WorldTest::TearDown();
    }
    template <class Kind> Kind* place(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        // Null means either that the terrain refused the block or that the block is of another
        // class, so callers check the result before using it.
        return dynamic_cast<Kind*>(placeOfType(*terrain, code, x, y, z, team, humans, localPlayer));
    }
    // A farm on ground of the type at (x, 1, z), the ground replacing the floor.
    FoodBlock* farmOn(std::int32_t ground, std::int32_t x, std::int32_t z)
    {
        // The floor block has to go first, as the new ground takes its cell. The result is null
        // where the ground takes no farm.
        terrain->removeBlockAt(x, 0, z);
        terrain->createBlockAt(ground, x, 0, z, 0, -1);
        return place<FoodBlock>(FoodBlock::farmType, x, 1, z);
    }
    // Updates until ripe; the turns it took (or the limit).
    static int turnsToRipen(FoodBlock& farm, int limit)
    {
        int turns = 0;
        // Calls the farm's own update, so nothing else in the terrain moves on. The limit ends the
        // loop for a farm that never ripens, and the caller's comparison then fails instead of
        // hanging.
        while (farm.getGrowth() < 1.0f && turns < limit) {
            farm.update();
            ++turns;
        }
        return turns;
    }
    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<UtilityHookRecorder> hooks;
    std::unique_ptr<RecordingTerrain> terrain;
};

// ---- flare ----------------------------------------------------------------------------------

TEST_F(UtilityBlockTest, FlareRefusalsComeInTheirOrderAndSpendNothing)
{
    // Without shells the reload message comes first, even when unpowered and covered. The
    // flare's weak top face would not hold a block: blocks are held in place.
    terrain->neverFall = true;
    auto made = std::make_unique<UnpoweredFlare>(terrain.get());
    // This block does not come from the terrain's factory, so the test initialises it itself
    // before placing it.
    made->init();
    UnpoweredFlare* flare = made.get();
    ASSERT_NE(terrain->placeBlock(flare, 3, 1, 3), nullptr);
    // The terrain owns the block once it is placed. If the placement failed, the assertion would
    // leave the test earlier and the unique_ptr would still delete the block.
    made.release();
    ASSERT_NE(terrain->createBlockAt(rock, 3, 2, 3, team, -1), nullptr);
    // All three reasons to refuse hold now: no shells, no power and a block above. Giving shells
    // back removes just the first, so the second message shows that power is checked before the
    // way is.
    flare->flaresLeft = 0;
    EXPECT_FALSE(flare->performAction(order(BlockActionType::use, localPlayer)));
    flare->flaresLeft = 2;
    EXPECT_FALSE(flare->performAction(order(BlockActionType::use, localPlayer)));
    ASSERT_EQ(hooks->messages.size(), 2U);
    EXPECT_EQ(hooks->messages[0], FlareBlock::emptyRefused);
    EXPECT_EQ(hooks->messages[1], FlareBlock::unpoweredRefused);
    EXPECT_EQ(flare->flaresLeft, 2);
    EXPECT_TRUE(hooks->shells.empty());

    // A plain flare under a block: the block is in the way, no shell spent.
    auto* plain = place<FlareBlock>(FlareBlock::flareType, 6, 1, 6);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(terrain->createBlockAt(rock, 6, 2, 6, team, -1), nullptr);
    hooks->messages.clear();
    EXPECT_FALSE(plain->performAction(order(BlockActionType::use, localPlayer)));
    EXPECT_EQ(hooks->messages, std::vector<std::string> { FlareBlock::blockedRefused });
    EXPECT_EQ(plain->flaresLeft, FlareBlock::shellCapacity);
    // Another player's refusal is shown to nobody here.
    EXPECT_FALSE(plain->performAction(order(BlockActionType::use, otherPlayer)));
    // The count stays at 1: the action was refused for the other player too, but no message was
    // recorded.
    EXPECT_EQ(hooks->messages.size(), 1U);
}

TEST_F(UtilityBlockTest, UseLaunchesAShellStraightUpUntilTheShellsRunOut)
{
    auto* flare = place<FlareBlock>(FlareBlock::flareType, 4, 1, 5);
    ASSERT_NE(flare, nullptr);
    // Uses up the full load of three. The fourth use, after the loop, must fail and leave the
    // launcher asking for a reload.
    for (int shot = 0; shot < FlareBlock::shellCapacity; ++shot) {
        EXPECT_TRUE(flare->performAction(order(BlockActionType::use, localPlayer))) << shot;
    }
    EXPECT_FALSE(flare->performAction(order(BlockActionType::use, localPlayer)));
    EXPECT_TRUE(flare->needsReload());
    ASSERT_EQ(hooks->shells.size(), 3U);
    const RecordedShell& shell = *hooks->shells[0];
    EXPECT_EQ(shell.type, FlareBlock::shellProjectileType);
    EXPECT_EQ(shell.team, team);
    EXPECT_EQ(shell.source, flare->id);
    // Cells are 50 wide and the shell starts at the middle of its cell: 4 * 50 + 25 = 225, 1 * 50
    // + 25 = 75, 5 * 50 + 25 = 275. The aim keeps x and z, so the flight is vertical.
    EXPECT_EQ(shell.from, (std::array<float, 3> { 225.0f, 75.0f, 275.0f }));
    EXPECT_EQ(shell.aim, (std::array<float, 3> { 225.0f, terrain->getTopHeight(), 275.0f }));
    // One sound for each shell; the refused fourth use makes none.
    EXPECT_EQ(hooks->sounds.size(), 3U);
}

TEST_F(UtilityBlockTest, APaidReloadRefillsAndIsHandledAnUnpaidOneIsRefused)
{
    auto* flare = place<FlareBlock>(FlareBlock::flareType, 4, 1, 5);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->getReloadCost().get(minerals), 50);
    flare->flaresLeft = 0;
    // One short of the price of 50. With 60 the same order goes through and leaves 10.
    setPlayerCurrency(minerals, 49, localPlayer);
    EXPECT_FALSE(flare->performAction(order(BlockActionType::reload, localPlayer)));
    EXPECT_EQ(hooks->messages, std::vector<std::string> { FlareBlock::reloadRefused });
    EXPECT_EQ(flare->flaresLeft, 0);
    setPlayerCurrency(minerals, 60, localPlayer);
    // The base answers false for this type; a paid reload is handled.
    EXPECT_TRUE(flare->performAction(order(BlockActionType::reload, localPlayer)));
    EXPECT_EQ(flare->flaresLeft, FlareBlock::shellCapacity);
    EXPECT_EQ(getPlayerCurrency(minerals, localPlayer), 10);
}

TEST_F(UtilityBlockTest, TheFlareLightTakesTheLongerOfTwoAndFadesOverItsLastTwoSeconds)
{
    // Raising keeps the larger of the old and new time and does not add them: 30 fades to 20, and
    // the second flare lifts it to 30 again.
    raiseFlareLight(flareBurstSeconds);
    fadeFlareLight(10.0f);
    raiseFlareLight(flareBurstSeconds);
    EXPECT_EQ(flareLightSeconds(), 30.0f) << "two flares 10 s apart light 30 s after the second, not 40";
    // A NaN raise and an infinite fade are both ignored. Either one, if taken, would spoil the
    // shared time for later calls.
    raiseFlareLight(std::numeric_limits<float>::quiet_NaN());
    fadeFlareLight(std::numeric_limits<float>::infinity());
    EXPECT_EQ(flareLightSeconds(), 30.0f);
    struct Case {
        float seconds;
        float red;
    };
    // Red is 238 at two seconds or more, and below that 238 * seconds / 2 cut to a whole number:
    // 1.5 gives 178.5, so 178, and 0.01 gives 1.19, so 1. Zero and negative times are dark.
    const Case cases[] = { { 30.0f, 238.0f }, { 2.0f, 238.0f }, { 1.5f, 178.0f }, { 0.01f, 1.0f }, { 0.0f, 0.0f },
        { -3.0f, 0.0f } };
    for (const Case& c : cases) {
        setFlareLightSeconds(c.seconds);
        const std::array<float, 3> colour = getFlareLightColour();
        EXPECT_EQ(colour[0], c.red) << c.seconds;
        // Green and blue are taken from red after the cut, so 178 gives 142.4, without a cut of
        // their own.
        EXPECT_FLOAT_EQ(colour[1], c.red * 0.8f) << c.seconds;
        EXPECT_EQ(colour[2], colour[1]) << c.seconds;
        EXPECT_EQ(isFlareLit(), c.seconds > 0.0f) << c.seconds;
    }
}

// ---- farm ----------------------------------------------------------------------------------

TEST_F(UtilityBlockTest, TheGroundChoosesTheCropAndIceTakesNoFarm)
{
    struct Case {
        std::int32_t ground;
        bool placed;
        std::int32_t crop;
    };
    // Water grows rice, grass and type 39 grow berry trees, and the other grounds that accept a
    // farm grow wheat. Ice and type 54 refuse it, so farmOn gives null and the crop is not looked
    // at.
    const Case cases[] = { { water, true, FoodCrop::rice }, { grass, true, FoodCrop::berryTree },
        { 39, true, FoodCrop::berryTree }, { 38, true, FoodCrop::wheat }, { rock, true, FoodCrop::wheat },
        { 44, true, FoodCrop::wheat }, { ice, false, FoodCrop::none }, { 54, false, FoodCrop::none } };
    std::int32_t x = 1;
    for (const Case& c : cases) {
        FoodBlock* farm = farmOn(c.ground, x, 4);
        EXPECT_EQ(farm != nullptr, c.placed) << c.ground;
        if (farm != nullptr) {
            EXPECT_EQ(farm->crop, c.crop) << c.ground;
            ASSERT_NE(farm->getModel(), nullptr);
            // A farm is placed fully grown, which is why its height is already the full one
            // without any turns.
            EXPECT_EQ(farm->height, 40.0f) << "a full crop stands 40 high";
        }
        // Two cells on, so that no farm stands directly beside another. Eight cases from x = 1 end
        // at x = 15, the last column of the terrain.
        x += 2;
    }
    // The rice sits 10 below the cell's bottom.
    FoodBlock* rice = farmOn(water, 1, 8);
    ASSERT_NE(rice, nullptr);
    EXPECT_EQ(rice->getModel()->y, rice->cornerY - FoodBlock::riceSink);
}

TEST_F(UtilityBlockTest, AFarmRipensInItsGrowthTimeInFullLightAndTenTimesSlowerInTheDark)
{
    FoodBlock* farm = farmOn(rock, 5, 5);
    ASSERT_NE(farm, nullptr);
    const int fullTurns = static_cast<int>(FoodBlock::farmGrowthSeconds * frameRate());
    // A second argument of 0 sets the growth at once, without a tween.
    farm->setGrowth(0.0f, 0.0f);
    const int lit = turnsToRipen(*farm, 100000);
    // The growth is a sum of many small float steps, so a few turns of difference are allowed. In
    // the dark there are ten times as many steps and the allowance is ten times as wide.
    EXPECT_NEAR(lit, fullTurns, 3);
    terrain->ambientLevel = 0.0f;
    farm->setGrowth(0.0f, 0.0f);
    const int dark = turnsToRipen(*farm, 100000);
    EXPECT_NEAR(dark, fullTurns * 10, 30);
    EXPECT_EQ(farm->getGrowth(), 1.0f);
}

TEST_F(UtilityBlockTest, AFarmWithoutGrowthTimeGrowsNothing)
{
    FoodBlock* farm = farmOn(rock, 5, 5);
    ASSERT_NE(farm, nullptr);
    // A growth time of zero means no growth, not an endless rate. The growth must stay exactly at
    // 0.3, which also shows that update adds no rounding of its own.
    farm->growthTime = 0.0f;
    farm->setGrowth(0.3f, 0.0f);
    for (int turn = 0; turn < 10; ++turn) {
        farm->update();
    }
    EXPECT_EQ(farm->getGrowth(), 0.3f);
}

TEST_F(UtilityBlockTest, EatingTweensTheGrowthDownWithTheTurnsAndTheHeightFollows)
{
    FoodBlock* farm = farmOn(grass, 5, 5);
    ASSERT_NE(farm, nullptr);
    // Darkness and a huge growth time make natural growth almost nothing, so that what the turns
    // change below is the tween alone.
    terrain->ambientLevel = 0.0f;
    farm->growthTime = 1.0e9f;
    EXPECT_EQ(farm->getGrowth() * static_cast<float>(farm->nourishment), 200.0f);
    // Starts a tween over 0.1 seconds. The growth still reads 1 afterwards, because the call
    // itself moves nothing.
    farm->setGrowth(0.0f, 0.1f);
    // Drawn frames do not move it: only the farm's turns do.
    EXPECT_EQ(farm->getGrowth(), 1.0f);
    const int turns = static_cast<int>(std::lround(0.1f * frameRate()));
    for (int turn = 0; turn < turns; ++turn) {
        // Read before each update, so the growth must stay above zero until the last turn of the
        // tween and may reach the target only with that turn.
        EXPECT_GT(farm->getGrowth(), 0.0f) << turn;
        farm->update();
    }
    // Not compared with exactly 0, since a trace of natural growth or rounding may remain.
    EXPECT_LT(farm->getGrowth(), 1.0e-5f);
    EXPECT_FALSE(farm->isGrowthTweening());
    EXPECT_NEAR(farm->height, 24.0f, 1.0e-3f) << "the smallest crop stands 24 high";
    // The crop's own scale of 0.75 is multiplied by 0.2, the share left at no growth: 0.15 in all.
    EXPECT_NEAR(farm->getModel()->scaleX, 0.75f * 0.2f, 1.0e-4f) << "a berry tree is shown at 0.75";
    // Targets are cut into 0..1.
    farm->setGrowth(7.0f, 0.0f);
    // 7 is cut to 1. Adding -3 then aims at -2, which is cut to 0, so both setGrowth and addGrowth
    // keep the range.
    EXPECT_EQ(farm->getGrowth(), 1.0f);
    farm->addGrowth(-3.0f, 0.0f);
    EXPECT_EQ(farm->getGrowth(), 0.0f);
}

TEST_F(UtilityBlockTest, AFarmWhoseGroundGoesDestroysItself)
{
    FoodBlock* farm = farmOn(rock, 5, 5);
    ASSERT_NE(farm, nullptr);
    // Keeps the terrain from dropping the farm once its support is gone, so that its end can come
    // only from its own update.
    terrain->neverFall = true;
    terrain->removeBlockAt(5, 0, 5);
    farm->update();
    EXPECT_TRUE(farm->dead || farm->isRemoved());
}

// ---- storage -------------------------------------------------------------------------------

TEST_F(UtilityBlockTest, DepositsAreCutAtTheCapacityAndWithdrawalsNeedTheWholeAmount)
{
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 3, 1, 3);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->capacity, StorageBlock::storageCapacity);
    setPlayerCurrency(minerals, 300, localPlayer);
    // The wallet pays the whole 300 while the store keeps 250. The cut applies to what is held,
    // not to what is paid.
    EXPECT_TRUE(storage->performAction(order(BlockActionType::deposit, localPlayer, 300.0f)));
    EXPECT_EQ(getPlayerCurrency(minerals, localPlayer), 0);
    EXPECT_EQ(storage->getStored()->get(minerals), 250);
    // A deposit the player cannot pay: refused with its message.
    EXPECT_FALSE(storage->performAction(order(BlockActionType::deposit, localPlayer, 5.0f)));
    EXPECT_EQ(hooks->messages, std::vector<std::string> { StorageBlock::depositRefused });
    // Taking more than is held changes nothing and is still handled.
    storage->getStored()->set(minerals, 5);
    EXPECT_TRUE(storage->performAction(order(BlockActionType::withdraw, localPlayer, 10.0f)));
    EXPECT_EQ(storage->getStored()->get(minerals), 5);
    EXPECT_EQ(getPlayerCurrency(minerals, localPlayer), 0);
    // Amounts are cut to whole units: 4.9 counts as 4, leaving 1 in the store and putting 4 in the
    // wallet.
    EXPECT_TRUE(storage->performAction(order(BlockActionType::withdraw, localPlayer, 4.9f)));
    EXPECT_EQ(storage->getStored()->get(minerals), 1);
    EXPECT_EQ(getPlayerCurrency(minerals, localPlayer), 4);
}

TEST_F(UtilityBlockTest, BadAmountsCountAsNothing)
{
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 3, 1, 3);
    ASSERT_NE(storage, nullptr);
    // Both sides start with something to give and the store has room left, so an amount wrongly
    // taken as valid could move minerals in either direction.
    storage->getStored()->set(minerals, 20);
    setPlayerCurrency(minerals, 100, localPlayer);
    // A negative amount must not turn a deposit into a withdrawal, and neither NaN nor infinity
    // may reach the conversion to a whole number, which has no defined result for them.
    const float bad[] = { -100.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity() };
    for (float amount : bad) {
        storage->performAction(order(BlockActionType::deposit, localPlayer, amount));
        storage->performAction(order(BlockActionType::withdraw, localPlayer, amount));
        EXPECT_EQ(getPlayerCurrency(minerals, localPlayer), 100) << amount;
        EXPECT_EQ(storage->getStored()->get(minerals), 20) << amount;
    }
}

TEST_F(UtilityBlockTest, SetAndTakeContentsEmptyAndRefillTheStore)
{
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 3, 1, 3);
    ASSERT_NE(storage, nullptr);
    auto given = std::make_unique<GameCurrencyAmount>();
    given->set(minerals, 400);
    // The store takes over the released pointer, so the test must not delete it. The 400 given are
    // cut to the capacity of 250, just as a deposit is.
    storage->setContents(given.release());
    EXPECT_EQ(storage->getStored()->get(minerals), 250);
    // The caller owns what takeContents returns. The store still has an amount object afterwards,
    // an empty one, so getStored can be used at once.
    std::unique_ptr<Object> taken(storage->takeContents());
    auto* amount = dynamic_cast<GameCurrencyAmount*>(taken.get());
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->get(minerals), 250);
    EXPECT_EQ(storage->getStored()->get(minerals), 0);
    Object::runPendingDeletions();
}

// ---- kind data -----------------------------------------------------------------------------

TEST_F(UtilityBlockTest, KindDataComesBackAndStoredValuesAreClamped)
{
    auto* flare = place<FlareBlock>(FlareBlock::flareType, 2, 1, 2);
    FoodBlock* farm = farmOn(rock, 4, 4);
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 6, 1, 6);
    ASSERT_TRUE(flare != nullptr && farm != nullptr && storage != nullptr);
    BlockKindData data {};
    flare->flaresLeft = 2;
    flare->writeKindData(data);
    // Write, spoil the field, then read: the value can only have come back from the data.
    flare->flaresLeft = 0;
    flare->readKindData(data);
    EXPECT_EQ(flare->flaresLeft, 2);
    farm->setGrowth(0.456f, 0.0f);
    farm->writeKindData(data);
    // Growth is stored as whole hundredths, cut and not rounded: 0.456 becomes 45 and reads back
    // as 0.45. Saving can thus lose up to one hundredth of growth.
    EXPECT_EQ(readKindInt16(data, 0), 45);
    farm->readKindData(data);
    EXPECT_FLOAT_EQ(farm->getGrowth(), 0.45f);
    storage->getStored()->set(minerals, 123);
    // The buffer is shared by three kinds of block, so it is cleared before the storage writes its
    // own bytes.
    data = {};
    storage->writeKindData(data);
    EXPECT_EQ(readKindInt16(data, 0), 123);
    storage->getStored()->set(minerals, 0);
    storage->readKindData(data);
    EXPECT_EQ(storage->getStored()->get(minerals), 123);

    struct Case {
        std::int32_t stored;
        std::int32_t shells;
        float growth;
        std::int32_t held;
    };
    // One stored number is read by three kinds, each with its own limits. 300 becomes 3 shells,
    // full growth (3.00 cut to 1) and 250 minerals; 7 fits the store, gives 0.07 growth and is cut
    // to 3 shells. Negative numbers become 0 for all three.
    const Case cases[] = { { -5, 0, 0.0f, 0 }, { 7, 3, 0.07f, 7 }, { 300, 3, 1.0f, 250 }, { 32767, 3, 1.0f, 250 },
        { -32768, 0, 0.0f, 0 } };
    for (const Case& c : cases) {
        data = {};
        writeKindInt32(data, 0, c.stored);
        flare->readKindData(data);
        EXPECT_EQ(flare->flaresLeft, c.shells) << c.stored;
        // The flare reads 32 bits and the other two read 16, so the number is written again in the
        // smaller width. The largest cases are the ends of the 16-bit range, so the cast alters
        // none of them.
        writeKindInt16(data, 0, static_cast<std::int16_t>(c.stored));
        farm->readKindData(data);
        EXPECT_FLOAT_EQ(farm->getGrowth(), c.growth) << c.stored;
        storage->readKindData(data);
        EXPECT_EQ(storage->getStored()->get(minerals), c.held) << c.stored;
    }
}

// A saved game keeps the kind data in the block's stored record, at offset 32.
TEST_F(UtilityBlockTest, TheStoredRecordCarriesTheKindData)
{
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 6, 1, 6);
    ASSERT_NE(storage, nullptr);
    storage->getStored()->set(minerals, 123);
    BlockRecord record {};
    storage->writeSaveRecord(record);
    BlockKindData inRecord {};
    // Takes the bytes straight from the record, without readSaveRecord. A writer and a reader that
    // agreed on a wrong place would pass the round trip below but fail here.
    std::copy(record.begin() + BlockRecordOffset::kindData,
        record.begin() + BlockRecordOffset::kindData + inRecord.size(), inRecord.begin());
    EXPECT_EQ(readKindInt16(inRecord, 0), 123);
    // Emptied first, so the 123 found afterwards must come from the record.
    storage->getStored()->set(minerals, 0);
    ASSERT_TRUE(storage->readSaveRecord(record.data(), record.size()));
    EXPECT_EQ(storage->getStored()->get(minerals), 123);
}

// ---- light and lookout ---------------------------------------------------------------------

TEST_F(UtilityBlockTest, ALampGoesDarkWithoutPowerAndLightsWhenPowerReturns)
{
    auto* lamp = place<LightBlock>(LightBlock::lampType, 12, 1, 10);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->getLight(), nullptr);
    // The position is kept in cells, not in world units: 12, where the world position would be in
    // the hundreds.
    EXPECT_EQ(lamp->lastX, 12.0f);
    lamp->update();
    EXPECT_EQ(lamp->getLight()->intensity, 0.0f) << "no grid block powers it";
    // The generator comes after the lamp, so the lamp has to find its power anew in update instead
    // of once when placed. Removing the generator checks the same in the other direction.
    Block* generator = placeOfType(*terrain, PowerGridBlock::humanGeneratorType, 10, 0, 10, team, humans);
    ASSERT_NE(generator, nullptr);
    lamp->update();
    EXPECT_EQ(lamp->getLight()->intensity, LightBlock::lampIntensity);
    // A changed intensity has to be marked, so that the light is spread over the terrain again.
    EXPECT_EQ(lamp->getLight()->needsRespread, 1);
    terrain->removeBlock(generator);
    lamp->update();
    EXPECT_EQ(lamp->getLight()->intensity, 0.0f);
    // The barracks light needs no power.
    auto* barracksLight = place<LightBlock>(LightBlock::barracksLightType, 3, 1, 3);
    ASSERT_NE(barracksLight, nullptr);
    // No generator stands at this point, as the only one was removed above, yet the light burns.
    barracksLight->update();
    EXPECT_EQ(barracksLight->getLight()->intensity, LightBlock::barracksIntensity);
    EXPECT_EQ(barracksLight->getLight()->axisFlag, 0);
    // Removal withdraws the light from the terrain.
    const std::size_t lights = terrain->terrainLights.size();
    terrain->removeBlock(barracksLight);
    EXPECT_EQ(terrain->terrainLights.size(), lights - 1);
}

TEST_F(UtilityBlockTest, TheScanMatchesEachLivingCharacterWithTheFirstPoweredLookoutInRange)
{
    // Three lookouts in registry order: an unpowered one, then two powered ones 100 apart.
    auto* unpowered = place<LookoutBlock>(LookoutBlock::lookoutType, 2, 1, 2);
    Block* generator = placeOfType(*terrain, PowerGridBlock::humanGeneratorType, 12, 0, 12, team, humans);
    auto* first = place<LookoutBlock>(LookoutBlock::lookoutType, 12, 1, 13);
    auto* second = place<LookoutBlock>(LookoutBlock::lookoutType, 12, 1, 11);
    ASSERT_TRUE(unpowered != nullptr && generator != nullptr && first != nullptr && second != nullptr);
    // The generator powers the two lookouts beside it but does not reach this one, which comes
    // first in the registry and must therefore be skipped.
    ASSERT_FALSE(unpowered->getPower()->isSatisfied());
    EXPECT_EQ(lookoutScanCountdown(), static_cast<std::int32_t>(frameRate()));
    // The expected lookout is given by block id, with -1 for a character that no lookout may
    // report.
    struct Case {
        std::int32_t id;
        std::array<float, 3> centre;
        bool dead;
        std::int32_t lookout;
    };
    // Registry order decides, not nearness. The powered lookouts have their centres at z 675 and
    // 575, so character 7 at z 600 is 75 from the first and 25 from the second, yet it is matched
    // with the first.
    const Case cases[] = {
        { 7, { 625.0f, 75.0f, 600.0f }, false, first->id }, // near both powered ones: the first
        { 8, { 625.0f, 75.0f, 450.0f }, false, second->id }, // 100 from the second, 200 from the first
        { 9, { 125.0f, 75.0f, 125.0f }, false, -1 }, // beside the unpowered one only
        { 10, { 625.0f, 75.0f, 625.0f }, true, -1 }, // dead
        { 11, { 625.0f, 75.0f, 925.0f }, false, -1 }, // 250 from the first
    };
    std::vector<std::unique_ptr<PlacedCharacter>> characters;
    for (const Case& c : cases) {
        characters.push_back(std::make_unique<PlacedCharacter>(c.id, c.centre, c.dead));
        // The terrain gets a raw pointer while the vector keeps ownership, so the characters are
        // taken off the terrain again before the vector is destroyed.
        terrain->addCharacter(characters.back().get());
    }
    std::vector<std::array<std::int32_t, 2>> matches;
    int calls = 0;
    // Each call counts down by one and returns nothing until the countdown ends. The limit of 100
    // stops the loop if no match ever comes.
    while (matches.empty() && calls < 100) {
        matches = scanLookouts(*terrain);
        ++calls;
    }
    EXPECT_EQ(calls, static_cast<int>(frameRate())) << "once a second of turns";
    std::vector<std::array<std::int32_t, 2>> expected;
    for (const Case& c : cases) {
        if (c.lookout >= 0) {
            expected.push_back({ c.id, c.lookout });
        }
    }
    // Compares order as well as content: pairs of character id and lookout id, in the order in
    // which the characters were added, with at most one pair for a character.
    EXPECT_EQ(matches, expected);
    // The scan has started its countdown again, so the next result is another second of turns
    // away.
    EXPECT_EQ(lookoutScanCountdown(), static_cast<std::int32_t>(frameRate()));
    for (const auto& character : characters) {
        terrain->removeCharacter(character.get());
    }
    EXPECT_EQ(lookoutRegistry().size(), 3U);
    terrain->removeBlock(unpowered);
    // The registry is checked after the deferred deletion, when the removed block is really gone.
    deleteDeferredBlocks();
    EXPECT_EQ(lookoutRegistry().size(), 2U) << "a lookout leaves the registry as it goes";
}

TEST_F(UtilityBlockTest, FarmsFlaresStoragesAndTheFlareLightJoinTheStateHash)
{
    FoodBlock* farm = farmOn(rock, 4, 4);
    auto* flare = place<FlareBlock>(FlareBlock::flareType, 2, 1, 2);
    auto* storage = place<StorageBlock>(StorageBlock::storageType, 6, 1, 6);
    ASSERT_TRUE(farm != nullptr && flare != nullptr && storage != nullptr);
    const std::uint64_t start = terrainStateHash(*terrain);
    // Each change must alter the hash, and undoing it must bring back the exact starting value.
    // The second half shows that the hash depends on the present state alone and keeps no trace of
    // earlier values.
    auto changes = [&](const char* what, auto change, auto undo) {
        change();
        EXPECT_NE(terrainStateHash(*terrain), start) << what;
        undo();
        EXPECT_EQ(terrainStateHash(*terrain), start) << what;
    };
    // The undo values are those of freshly placed blocks: full growth, three shells and an empty
    // store. Growth is set through its field, so no tween takes part.
    changes("growth", [&] { farm->growth = 0.5f; }, [&] { farm->growth = 1.0f; });
    changes("shells", [&] { flare->flaresLeft = 1; }, [&] { flare->flaresLeft = 3; });
    changes("stored", [&] { storage->getStored()->set(minerals, 9); }, [&] { storage->getStored()->set(minerals, 0); });
    // The flare light belongs to no block, so these two capture nothing. The hash has to include
    // it separately from the blocks.
    changes("flare light", [] { raiseFlareLight(3.0f); }, [] { resetFlareLight(); });
}
