// The commander's offered actions and its players' records: item use, unit type equipment, and
// building and deleting on block faces with their rules, costs, refunds and refusals, on a
// small rock floor with a resource node of the player.
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/Player.h"
#include "game/data/UsableItemObject.h"
#include "game/units/NPCHero.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/WorldHooks.h"
#include "tests/game/units/RecordingCombatPresentation.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr std::int32_t PLAYER = 1;
constexpr std::int32_t TEAM = 2;
constexpr std::int32_t L1_BLOCK = 72;
constexpr std::int32_t GRID_NODE = 27;
constexpr std::int32_t BLOCK_ARMOUR = 1;
// The fixture sets this as the L.1 block's mineral cost, so balances read as plain sums: 250
// minerals go down to 150, and the refunds come out as 100, 50 or 25.
constexpr std::int32_t PRICE = 100;

// A hero whose one ability places the L.1 block for three points.
class PlacingHero : public NPCHero {
public:
    PlacingHero(Terrain* owner)
        : NPCHero(owner, 0)
        , ability(L1_BLOCK)
    {
        ability.abilityMode = ABILITY_MODE_PLACE_OBJECT;
        ability.placedObjectId = L1_BLOCK;
        // A placement is charged this duration in hero points: with 5 points the build leaves 2,
        // and with 2 points it is refused.
        ability.coolDownDuration = 3.0f;
    }
    // Answers a lookup by ability type; null means that the hero has no such ability. The pointer
    // goes to a member, so it lasts as long as the hero does.
    HeroAbilityObject* findAbility(std::int32_t abilityType) override
    {
        return abilityType == 4 ? &ability : nullptr;
    }
    HeroAbilityObject ability;
};

class CommanderActionsTest : public UnitTest {
public:
    void SetUp() override
    {
        UnitTest::SetUp();
        // The order matters from here on: the currencies are registered before the wallet is made,
        // and the catalogue is built before the L.1 block is looked up in it to get its price.
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        createPlayerWallet(PLAYER, nullptr);
        buildBuildableCatalogue();
        getBuildableObject(L1_BLOCK)->buildCost->set("minerals", PRICE);
        localPlayer = PLAYER;
        // Cleared by hand because the determinism tests call SetUp twice on one fixture object,
        // and a second session must not start with the first one's build notes or checksum.
        scratch.clear();
        checksum = 0;
        makeTerrain(12, 6, 12);
        // A borrowed pointer: side returns a reference and the fixture does not own the commander.
        // Each SetUp takes it anew, so a pointer kept from before a TearDown must not be used.
        commander = &side(PLAYER, TEAM);
        CommanderWorld& world = commanderWorld();
        // The commander notes in this map what was built in the current turn, the object's id
        // against the match second. A delete looks there to choose between the full and the
        // reduced refund, so clearing the map makes a block count as older.
        world.turnScratch = [this] { return &scratch; };
        world.matchSeconds = [] { return 12; };
        world.isPaused = [] { return false; };
        world.showAlert = [this](const std::string& text) { alerts.push_back(text); };
        world.refreshItemButtons = [this] { ++itemRefreshes; };
        world.refreshUnitPanels = [this](NPCUnitType*) { ++panelRefreshes; };
        worldHooks().addToChecksum = [this](std::int32_t value) { checksum += value; };
        // The player's resource node in the middle of the floor.
        node = terrain->createBlockAt(GRID_NODE, 9, 1, 9, TEAM, PLAYER);
        ASSERT_NE(node, nullptr);
    }
    void TearDown() override
    {
        // The commander's raw pointer is cleared before the hero is destroyed, and the hero goes
        // before the base teardown because it was constructed with a pointer to the terrain.
        commander->hero = nullptr;
        hero.reset();
        UnitTest::TearDown();
        releaseBuildableCatalogue();
        clearPlayerWallets();
        resetCurrenciesForTests();
    }

    // What p1 means depends on the type: the buildable's code for a build, the item's id for an
    // item use, the unit type's index for equipment, where p2 comes into use too. They travel as
    // floats, which is why fractions, NaN and huge values are tested.
    static CommanderRecord record(std::int32_t type, float p1, float p2 = 0.0f)
    {
        CommanderRecord r;
        r.actionType = type;
        r.player = PLAYER;
        r.params = { p1, p2, 0.0f, 0.0f, 0.0f };
        return r;
    }
    // The cell must already hold a block, since its face is taken straight from blockAt. Face 0 is
    // the top, so a plain block built there lands at y + 1.
    BlockFace* topOf(std::int32_t x, std::int32_t y, std::int32_t z) { return terrain->blockAt(x, y, z)->getFace(0); }
    bool build(std::int32_t type, float buildable, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        return commander->performActionOnFace(record(type, buildable), topOf(x, y, z));
    }
    bool remove(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t faceIndex = 0)
    {
        return commander->performActionOnFace(
            record(CommanderActionType::remove, 0.0f), terrain->blockAt(x, y, z)->getFace(faceIndex));
    }
    // The turn's record along a row of the floor: a block built on every third turn, one two
    // cells back deleted on the turn before the next build. True when a block was deleted.
    bool buildOrDelete(std::int32_t turn)
    {
        // Over the turns x runs from 6 to 10. The block of turn 0 goes to x 6, and turn 2, at x 8,
        // deletes it. The block of turn 3 goes to x 9, but turn 5 has wrapped to x 6 and looks at
        // x 4, where these records build nothing, so that block stays.
        const std::int32_t x = 6 + turn % 5;
        if (turn % 3 == 0)
            build(CommanderActionType::build, L1_BLOCK, x, 0, 7);
        return turn % 3 == 2 && terrain->blockAt(x - 2, 1, 7) != nullptr && remove(x - 2, 1, 7);
    }
    // The units, the characters, the terrain, the wallet and the turn's records as one hash.
    std::uint64_t sessionHash() const
    {
        // The number of notes is moved to the upper half so that it does not overlap a balance in
        // the lower 32 bits; without the shift, changes to both could cancel out under the
        // exclusive or.
        return unitStateHash() ^ stateHash() ^ terrainStateHash(*terrain) ^ static_cast<std::uint64_t>(minerals())
            ^ (static_cast<std::uint64_t>(scratch.size()) << 32);
    }
    std::int32_t minerals() const { return getPlayerCurrency("minerals", PLAYER); }
    void setMinerals(std::int32_t n) { setPlayerCurrency("minerals", n, PLAYER); }
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    PlayerCommander* commander = nullptr;
    Block* node = nullptr;
    std::unique_ptr<PlacingHero> hero;
    std::map<std::int32_t, std::int32_t> scratch;
    std::vector<std::string> alerts;
    // The sum of the values sent to the checksum hook. A build adds 6 and a delete 8, while a
    // refused record leaves it unchanged, so the tests read it as a sign that a record took
    // effect.
    std::int32_t checksum = 0;
    std::int32_t itemRefreshes = 0;
    std::int32_t panelRefreshes = 0;
};

TEST_F(CommanderActionsTest, HumanCommanderOffersOneActionPerTypeInOrder)
{
    std::vector<std::int32_t> types;
    for (const auto& action : commander->getOfferedActions()) {
        types.push_back(action->type);
        EXPECT_EQ(action->subjectKind, 2);
        EXPECT_EQ(action->subjectId, PLAYER);
        EXPECT_EQ(action->category, 0);
    }
    EXPECT_EQ(types, (std::vector<std::int32_t> { 6, 7, 8, 4, 11, 13, 14, 15 }));
    CommanderAction* build = commander->findAction(6);
    // Adding a type that is already offered returns the existing action and ignores the new name,
    // hence the empty name below. Once the action has been removed, the same call makes a new one
    // that takes the name "Build".
    EXPECT_EQ(commander->addAction(6, "Build"), build);
    EXPECT_EQ(build->name, "");
    // A copy tells the two checks apart: ownsAction goes by the object itself, hasActionOfType by
    // its type. The copy also stays usable after removeAction, when the build pointer is no longer
    // read.
    CommanderAction copy = *build;
    EXPECT_FALSE(commander->ownsAction(&copy));
    EXPECT_TRUE(commander->ownsAction(build));
    EXPECT_TRUE(commander->hasActionOfType(&copy));
    commander->removeAction(6);
    EXPECT_EQ(commander->findAction(6), nullptr);
    EXPECT_FALSE(commander->hasActionOfType(&copy));
    EXPECT_EQ(commander->addAction(6, "Build")->name, "Build");
}

TEST_F(CommanderActionsTest, BuildPlacesPaysAndRecordsTheBlock)
{
    setMinerals(250);
    ASSERT_TRUE(build(CommanderActionType::build, L1_BLOCK, 4, 0, 5));
    Block* placed = terrain->blockAt(4, 1, 5);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->typeCode, L1_BLOCK);
    EXPECT_EQ(placed->team, TEAM);
    EXPECT_EQ(placed->player, PLAYER);
    EXPECT_EQ(minerals(), 250 - PRICE);
    EXPECT_EQ(checksum, 6);
    EXPECT_EQ(commander->blocksBuilt, 1);
    EXPECT_EQ(scratch.at(placed->id), 12);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0], std::make_pair(SCRIPT_TRIGGER_BLOCK_BUILT, L1_BLOCK));
}

struct BuildRefusal {
    const char* name;
    std::int32_t gameType;
    std::int32_t requiredLevel;
    std::int32_t buildLimit;
    std::int32_t minerals;
    std::int32_t x;
    std::int32_t z;
    float buildable;
    const char* message;
};

class BuildRefusalTest : public CommanderActionsTest, public ::testing::WithParamInterface<BuildRefusal> { };

TEST_P(BuildRefusalTest, RefusesWithItsMessageAndChangesNothing)
{
    const BuildRefusal& c = GetParam();
    gameType = c.gameType;
    commander->setTechLevel(2);
    BuildableObject* o = getBuildableObject(L1_BLOCK);
    // These writes change the shared catalogue entry. TearDown releases the catalogue and SetUp
    // builds it again, so one case's level and limit do not reach the next.
    o->requiredLevel = c.requiredLevel;
    o->buildLimit = c.buildLimit;
    if (c.buildLimit > 0)
        terrain->createBlockAt(L1_BLOCK, 6, 1, 6, TEAM, PLAYER);
    setMinerals(c.minerals);
    const std::int32_t before = minerals();
    const bool built = build(CommanderActionType::build, c.buildable, c.x, 0, c.z);
    if (c.message == nullptr) {
        EXPECT_TRUE(built);
        EXPECT_TRUE(messages.empty());
        return;
    }
    EXPECT_FALSE(built);
    EXPECT_EQ(terrain->blockAt(c.x, 1, c.z), nullptr);
    EXPECT_EQ(minerals(), before);
    EXPECT_EQ(checksum, 0);
    EXPECT_EQ(lastMessage(), c.message);
}

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

// Campaign and co-op check the rank, sandbox and editor do not, and sandbox also drops the node
// range. Each refused case breaks a single rule: the one that can't afford the block has 99
// minerals, one short of the price, with rank, limit and range met.
INSTANTIATE_TEST_SUITE_P(Build, BuildRefusalTest,
    ::testing::Values(
        BuildRefusal { "rank3Campaign", GAME_TYPE_CAMPAIGN, 3, 0, 500, 4, 5, L1_BLOCK,
            "Your barracks must be level 3 to build this block." },
        BuildRefusal { "rank3Coop", GAME_TYPE_COOP, 3, 0, 500, 4, 5, L1_BLOCK,
            "Your barracks must be level 3 to build this block." },
        BuildRefusal { "rank3Sandbox", GAME_TYPE_SANDBOX, 3, 0, 500, 4, 5, L1_BLOCK, nullptr },
        BuildRefusal { "rank3Editor", GAME_TYPE_EDITOR, 3, 0, 500, 4, 5, L1_BLOCK, nullptr },
        BuildRefusal { "limitReached", GAME_TYPE_CAMPAIGN, 1, 1, 500, 4, 5, L1_BLOCK,
            "You can't build any more of this object." },
        BuildRefusal { "cannotAfford", GAME_TYPE_CAMPAIGN, 1, 0, PRICE - 1, 4, 5, L1_BLOCK,
            "You can't afford to build this block." },
        BuildRefusal { "outOfNodeRange", GAME_TYPE_CAMPAIGN, 1, 0, 500, 0, 0, L1_BLOCK,
            "You can only build within range of a resource node block that you built." },
        BuildRefusal { "outOfRangeInSandbox", GAME_TYPE_SANDBOX, 1, 0, 500, 0, 0, L1_BLOCK, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommanderActionsTest, UnknownOrNonFiniteBuildablesRefuseSilently)
{
    setMinerals(500);
    // 999 and -1 name no buildable. NaN and 1e10 do not fit a 32-bit integer, and converting them
    // is undefined in C++, so the parameter has to be checked while it is still a float.
    for (const float buildable : { 999.0f, -1.0f, NAN_F, 1e10f }) {
        EXPECT_FALSE(build(CommanderActionType::build, buildable, 4, 0, 5)) << buildable;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(minerals(), 500);
}

TEST_F(CommanderActionsTest, EnemyBlocksAndWaterRefuse)
{
    setMinerals(500);
    // Team 3 and player 7 make this an enemy's block to team 2. The water below has team 0 and
    // player -1, so there the refusal comes from the block's type and not from its owner.
    terrain->createBlockAt(ROCK, 4, 1, 5, 3, 7);
    EXPECT_FALSE(build(CommanderActionType::build, L1_BLOCK, 4, 1, 5));
    EXPECT_EQ(lastMessage(), "You can't build on enemy blocks.");
    ASSERT_NE(terrain->createBlockAt(WATER, 6, 1, 5, 0, -1), nullptr);
    EXPECT_FALSE(build(CommanderActionType::build, L1_BLOCK, 6, 1, 5));
    EXPECT_EQ(lastMessage(), "You can't build this type of block in the water.");
    EXPECT_EQ(minerals(), 500);
}

TEST_F(CommanderActionsTest, RefusalsShowNothingOnAnotherPlayersDevice)
{
    // The record is still player 1's and is still refused, here for lack of minerals. The local
    // player decides whether the message is shown, not the outcome, which has to be the same on
    // each device.
    localPlayer = 2;
    setMinerals(0);
    EXPECT_FALSE(build(CommanderActionType::build, L1_BLOCK, 4, 0, 5));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CommanderActionsTest, AbilityBuildPaysWithHeroPointsOrRefusesSilently)
{
    setMinerals(500);
    hero = std::make_unique<PlacingHero>(terrain.get());
    commander->hero = hero.get();
    hero->abilityPoints = 2.0f;
    EXPECT_FALSE(build(CommanderActionType::abilityBuild, L1_BLOCK, 0, 0, 0));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(terrain->blockAt(0, 1, 0), nullptr);
    hero->abilityPoints = 5.0f;
    // Out of the node's range: a hero's placement is exempt; it starts no scenario trigger.
    EXPECT_TRUE(build(CommanderActionType::abilityBuild, L1_BLOCK, 0, 0, 0));
    EXPECT_NE(terrain->blockAt(0, 1, 0), nullptr);
    EXPECT_FLOAT_EQ(hero->abilityPoints, 2.0f);
    EXPECT_TRUE(triggers.empty());
    // Without a matching ability the build goes on without hero payment.
    hero->ability.placedObjectId = -1;
    EXPECT_TRUE(build(CommanderActionType::abilityBuild, L1_BLOCK, 1, 0, 0));
    EXPECT_FLOAT_EQ(hero->abilityPoints, 2.0f);
}

struct RefundCase {
    const char* name;
    bool sameTurn;
    float hpFraction;
    float maxHp;
    // The test builds with exactly the price in hand, so the balance is 0 before the delete and
    // this is both the refund and the final balance.
    std::int32_t refund;
};

class RefundTest : public CommanderActionsTest, public ::testing::WithParamInterface<RefundCase> { };

TEST_P(RefundTest, DeleteRefundsByAgeAndHealth)
{
    const RefundCase& c = GetParam();
    setMinerals(PRICE);
    ASSERT_TRUE(build(CommanderActionType::build, L1_BLOCK, 4, 0, 5));
    Block* placed = terrain->blockAt(4, 1, 5);
    ASSERT_NE(placed, nullptr);
    if (!c.sameTurn)
        scratch.clear();
    placed->maxHp = c.maxHp;
    // With a maximum of 0 no health fraction can be formed, so the block gets 3 health points and
    // the refund has to do without a division by that maximum.
    placed->hp = c.maxHp > 0.0f ? c.maxHp * c.hpFraction : 3.0f;
    checksum = 0;
    ASSERT_TRUE(remove(4, 1, 5));
    EXPECT_EQ(minerals(), c.refund);
    EXPECT_EQ(checksum, 8);
    // The pointer is read after the delete, so the test relies on a removed block staying
    // allocated and marked as removed, not being freed at once.
    EXPECT_TRUE(placed->isRemoved());
}

// A block of the same turn gives back the full 100, even at half health. An older one gives half
// the price times its health share: 100 * 0.5 * 1.0 = 50, and 100 * 0.5 * 0.5 = 25.
INSTANTIATE_TEST_SUITE_P(Delete, RefundTest,
    ::testing::Values(RefundCase { "sameTurnFullPrice", true, 0.5f, 40.0f, PRICE },
        RefundCase { "earlierHalfPrice", false, 1.0f, 40.0f, PRICE / 2 },
        RefundCase { "earlierHalfHealthQuarter", false, 0.5f, 40.0f, PRICE / 4 },
        // A block without a positive maximum refunds as at full health.
        RefundCase { "noMaximumAsFullHealth", false, 1.0f, 0.0f, PRICE / 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommanderActionsTest, AHerosNodeOnADepositTakesTheDepositsCellAndCapturesIt)
{
    // A deposit in the floor far from the player's node: a hero's placement needs no range.
    Block* deposit = terrain->replaceCellWithType(BlockType::rareMineralDeposit, 2, 0, 2);
    ASSERT_NE(deposit, nullptr);
    // The id is copied before the build, because the node replaces the deposit in its cell and the
    // trigger reports the deposit's id, not the node's.
    const std::int32_t depositId = deposit->id;
    setMinerals(10000);
    ASSERT_TRUE(build(CommanderActionType::abilityBuild, PowerGridBlock::humanGeneratorType, 2, 0, 2)) << lastMessage();
    Block* placed = terrain->blockAt(2, 0, 2);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->typeCode, PowerGridBlock::humanGeneratorType);
    EXPECT_EQ(placed->player, PLAYER);
    EXPECT_EQ(terrain->blockAt(2, 1, 2), nullptr) << "not one step out of the face";
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), std::make_pair(SCRIPT_TRIGGER_RESOURCE_CAPTURED, depositId)),
        triggers.end());
    // A plain block put on a face still stands one step out of it.
    ASSERT_TRUE(build(CommanderActionType::build, L1_BLOCK, 8, 0, 8));
    EXPECT_EQ(terrain->blockAt(8, 1, 8)->typeCode, L1_BLOCK);
}

// A node tapped onto the plain floor, by the build tool or a hero's placement, goes one step
// out of the face and stands on the floor there, which keeps its cell and block: taking the
// floor cell itself would sink the node below the ground. Out in the air, with nothing under
// it but another node, it is refused.
struct NodeOnAFace {
    const char* name;
    std::int32_t actionType;
    bool onANode;
};

class NodeOnTheFloorTest : public CommanderActionsTest, public ::testing::WithParamInterface<NodeOnAFace> { };

TEST_P(NodeOnTheFloorTest, StandsOnTheFloorAndLeavesTheFloorCellAlone)
{
    const NodeOnAFace& c = GetParam();
    setMinerals(500);
    std::int32_t y = 0;
    if (c.onANode) {
        ASSERT_NE(terrain->createBlockAt(GRID_NODE, 4, 1, 5, TEAM, PLAYER), nullptr);
        y = 1;
    }
    const Block* under = terrain->blockAt(4, y, 5);
    ASSERT_NE(under, nullptr);
    // Id and type are copied out and the cell is read again after the build. Holding on to the
    // block's pointer would not show whether the cell now has another block in it.
    const std::int32_t underId = under->id;
    const std::int32_t underType = under->typeCode;
    const bool built = build(c.actionType, PowerGridBlock::humanGeneratorType, 4, y, 5);
    const Block* after = terrain->blockAt(4, y, 5);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->id, underId) << "the block tapped on keeps its cell";
    EXPECT_EQ(after->typeCode, underType);
    const Block* placed = terrain->blockAt(4, y + 1, 5);
    if (c.onANode) {
        EXPECT_FALSE(built);
        EXPECT_EQ(lastMessage(), "The selected block can't be attached there.");
        EXPECT_EQ(placed, nullptr);
        EXPECT_EQ(checksum, 0);
        return;
    }
    ASSERT_TRUE(built) << lastMessage();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->typeCode, PowerGridBlock::humanGeneratorType);
    EXPECT_EQ(placed->player, PLAYER);
    EXPECT_EQ(commander->blocksBuilt, 1);
}

INSTANTIATE_TEST_SUITE_P(Node, NodeOnTheFloorTest,
    ::testing::Values(NodeOnAFace { "buildTool", CommanderActionType::build, false },
        NodeOnAFace { "heroPlacement", CommanderActionType::abilityBuild, false },
        NodeOnAFace { "onAnotherNode", CommanderActionType::build, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommanderActionsTest, ANodeOnADepositStandingOnTheFloorTakesItsCellOnTheFloor)
{
    // The battlefield lays its deposits on the ground's top, as here.
    Block* deposit = terrain->createBlockAt(BlockType::rareMineralDeposit, 4, 1, 5, 0, -1);
    ASSERT_NE(deposit, nullptr);
    setMinerals(500);
    // The tapped face is the top of a block at y 1, yet the node ends up at y 1 and not y 2: a
    // deposit gives its own cell to the node, whereas a plain floor block keeps its cell and is
    // built upon.
    ASSERT_TRUE(build(CommanderActionType::build, PowerGridBlock::humanGeneratorType, 4, 1, 5)) << lastMessage();
    const Block* placed = terrain->blockAt(4, 1, 5);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->typeCode, PowerGridBlock::humanGeneratorType);
    ASSERT_NE(terrain->blockAt(4, 0, 5), nullptr);
    EXPECT_EQ(terrain->blockAt(4, 0, 5)->kind, BlockKind::terrain) << "the floor under it stays";
    EXPECT_EQ(terrain->blockAt(4, 2, 5), nullptr);
}

// The hero that works a deposit stands on it when its work completes and its node is built
// there: the node takes the deposit's own cell, which no unit is in, and the hero then stands on
// the node. A block built one step out of the same face, into the cell the hero is in, is
// refused.
struct BuildUnderAHero {
    const char* name;
    std::int32_t actionType;
    std::int32_t buildable;
    bool built;
};

class BuildUnderAHeroTest : public CommanderActionsTest, public ::testing::WithParamInterface<BuildUnderAHero> { };

TEST_P(BuildUnderAHeroTest, ANodeTakesTheDepositUnderItsHeroAndABlockIntoTheHerosCellIsRefused)
{
    const BuildUnderAHero& c = GetParam();
    Block* deposit = terrain->createBlockAt(BlockType::rareMineralDeposit, 4, 1, 5, 0, -1);
    ASSERT_NE(deposit, nullptr);
    const std::int32_t depositId = deposit->id;
    setMinerals(500);
    hero = std::make_unique<PlacingHero>(terrain.get());
    // Without a matching ability no hero points are charged, so the placement is decided by the
    // cell and the units in it and not by the hero's points.
    hero->ability.placedObjectId = -1;
    commander->hero = hero.get();
    standOn(*hero, 4, 1, 5);
    ASSERT_FALSE(terrain->isCellFree(4, 1, 5)) << "the hero stands on the deposit";
    const bool built = build(c.actionType, static_cast<float>(c.buildable), 4, 1, 5);
    EXPECT_EQ(built, c.built) << lastMessage();
    const Block* there = terrain->blockAt(4, 1, 5);
    ASSERT_NE(there, nullptr);
    if (!c.built) {
        EXPECT_EQ(lastMessage(), "You can only build in locations that are clear of units.");
        EXPECT_EQ(there->id, depositId);
        EXPECT_EQ(terrain->blockAt(4, 2, 5), nullptr);
        EXPECT_EQ(checksum, 0);
        return;
    }
    EXPECT_EQ(there->typeCode, c.buildable);
    EXPECT_EQ(there->player, PLAYER);
    EXPECT_EQ(terrain->blockAt(4, 2, 5), nullptr);
    EXPECT_EQ(hero->getAttachedFaceIndex(), FaceIndex::top);
    // The hero gives the coordinates of the block it is attached to as floats. Looking that cell
    // up and comparing block pointers shows that the hero is attached to the new node and not
    // still to the replaced deposit.
    const std::array<float, 3> cell = hero->getAttachedBlockCoords();
    EXPECT_EQ(terrain->blockAt(static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                  static_cast<std::int32_t>(cell[2])),
        there)
        << "the hero stands on the node";
}

// The same tap at (4, 1, 5) leads to two different cells: a node goes into y 1, under the hero, by
// either kind of action, while the L.1 block would go to y 2, where the hero is in the way.
INSTANTIATE_TEST_SUITE_P(Build, BuildUnderAHeroTest,
    ::testing::Values(BuildUnderAHero { "blockWorkNode", CommanderActionType::abilityBuild,
                          PowerGridBlock::humanGeneratorType, true },
        BuildUnderAHero { "buildToolNode", CommanderActionType::build, PowerGridBlock::humanGeneratorType, true },
        BuildUnderAHero { "blockIntoTheHerosCell", CommanderActionType::abilityBuild, L1_BLOCK, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommanderActionsTest, FaceObjectIsAttachedPaidAndRefundedToItsOwner)
{
    setMinerals(10);
    terrain->createBlockAt(ROCK, 8, 1, 8, 0, -1);
    BlockFace* side = terrain->blockAt(8, 1, 8)->getFace(FaceIndex::minusX);
    // The armour costs 2, so 10 becomes 8. The map of this turn's builds is not cleared before the
    // delete, so the full 2 come back, giving 10 again.
    ASSERT_TRUE(commander->performActionOnFace(record(CommanderActionType::build, BLOCK_ARMOUR), side));
    BlockFaceAddOn* armour = side->getAddOn();
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(minerals(), 8);
    EXPECT_TRUE(scratch.contains(armour->id));
    ASSERT_TRUE(commander->performActionOnFace(record(CommanderActionType::remove, 0.0f), side));
    EXPECT_EQ(side->getAddOn(), nullptr);
    EXPECT_EQ(minerals(), 10);
}

TEST_F(CommanderActionsTest, SoilCostsTwoMineralsToClear)
{
    terrain->createBlockAt(ROCK, 4, 1, 5, 0, -1);
    // One mineral is one short of the cost and exactly two are enough. This refusal goes through
    // showAlert, so it is found in alerts and not in messages.
    setMinerals(1);
    EXPECT_FALSE(remove(4, 1, 5));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "It amounts 2 minerals to clear terrain. You can't afford to remove this block.");
    EXPECT_FALSE(terrain->blockAt(4, 1, 5)->isRemoved());
    setMinerals(2);
    EXPECT_TRUE(remove(4, 1, 5));
    EXPECT_EQ(minerals(), 0);
    EXPECT_EQ(checksum, 8);
}

TEST_F(CommanderActionsTest, DeleteRefusals)
{
    setMinerals(10);
    EXPECT_FALSE(remove(4, 0, 5));
    EXPECT_EQ(lastMessage(), "You can't dig any deeper.");
    // This block is in the bottom layer too, like the one before, but it gets the range message:
    // range is checked before depth.
    EXPECT_FALSE(remove(0, 0, 0));
    EXPECT_EQ(lastMessage(), "You can only delete objects within range of a resource node block that you built.");
    EXPECT_FALSE(remove(9, 1, 9));
    EXPECT_EQ(lastMessage(), "You can't delete resource blocks.");
    terrain->createBlockAt(L1_BLOCK, 4, 1, 5, TEAM, 3);
    EXPECT_FALSE(remove(4, 1, 5));
    EXPECT_EQ(lastMessage(), "You can only delete terrian or blocks that you built.");
    EXPECT_EQ(minerals(), 10);
    EXPECT_EQ(checksum, 0);
}

TEST_F(CommanderActionsTest, AnItemThatCannotBeUsedIsReportedAndRefreshesNothing)
{
    UsableItemObject* item = commander->findItem(0);
    ASSERT_NE(item, nullptr);
    commander->addItemCount(0, 1, false);
    // No commander answers the item's use here: it fails.
    EXPECT_TRUE(commander->performAction(record(CommanderActionType::useItem, 0.0f)));
    EXPECT_EQ(lastMessage(), "Couldn't use " + item->name + "!");
    EXPECT_EQ(itemRefreshes, 0);
    // Without uses the buttons refresh; without the item nothing happens.
    commander->removeItemCount(0, item->getUsesLeft(), false);
    EXPECT_TRUE(commander->performAction(record(CommanderActionType::useItem, 0.0f)));
    EXPECT_EQ(itemRefreshes, 1);
    // NaN reads as item 0; an id without an item does nothing.
    EXPECT_TRUE(commander->performAction(record(CommanderActionType::useItem, NAN_F)));
    EXPECT_EQ(itemRefreshes, 2);
    EXPECT_TRUE(commander->performAction(record(CommanderActionType::useItem, 77.0f)));
    EXPECT_EQ(itemRefreshes, 2);
    EXPECT_FALSE(commander->performAction(record(99, 0.0f)));
}

struct EquipmentIndex {
    const char* name;
    float index;
    bool handled;
};

class EquipmentIndexTest : public CommanderActionsTest, public ::testing::WithParamInterface<EquipmentIndex> { };

TEST_P(EquipmentIndexTest, IndicesAreCheckedAsFloats)
{
    commander->setRace(0);
    ASSERT_FALSE(commander->unitTypes.empty());
    const std::size_t before = commander->unitTypes[0]->equipment.size();
    // Truncating first would turn -0.5 into 0 and accept it. The range is therefore checked on the
    // float: 0.5 passes and means unit type 0, while -0.5, 1e10, NaN and infinity are refused.
    const bool handled
        = commander->performAction(record(CommanderActionType::giveEquipment, GetParam().index, 1.0f));
    EXPECT_EQ(handled, GetParam().handled);
    EXPECT_EQ(panelRefreshes, GetParam().handled ? 1 : 0);
    if (!GetParam().handled) {
        EXPECT_EQ(commander->unitTypes[0]->equipment.size(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Equipment, EquipmentIndexTest,
    ::testing::Values(EquipmentIndex { "first", 0.0f, true }, EquipmentIndex { "fraction", 0.5f, true },
        EquipmentIndex { "negative", -0.5f, false }, EquipmentIndex { "huge", 1e10f, false },
        EquipmentIndex { "nan", NAN_F, false },
        EquipmentIndex { "infinite", std::numeric_limits<float>::infinity(), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommanderActionsTest, TakingEquipmentDelaysADueSquad)
{
    commander->setRace(0);
    NPCUnitType& type = *commander->unitTypes[0];
    type.spawnTimer = type.getSpawnTime(1);
    phase = 6;
    EXPECT_TRUE(commander->performAction(record(CommanderActionType::takeEquipment, 0.0f, 3.0f)));
    EXPECT_FLOAT_EQ(type.squadDelay, 5.0f);
    EXPECT_FALSE(commander->performActionOnUnit(record(CommanderActionType::takeEquipment, 0.0f), nullptr));
    EXPECT_FALSE(commander->performActionOnBlock(record(CommanderActionType::remove, 0.0f), node));
}

} // namespace

namespace {

constexpr std::int32_t GOBLOCKS = 1;
constexpr std::int32_t MACHETE = 2;
constexpr std::int32_t JUMP_PACK = 40;
constexpr std::int32_t TELEPORTER = 70;
// Long enough for squads at turns 0, 20 and 40, equipment and item records at 5, 15 and so on up
// to 55, and forced jumps at 7, 20, 33, 46 and 59.
constexpr std::int32_t SESSION_TURNS = 60;

struct SessionRecord {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> lines;
};

class CommanderActionDeterminismTest : public CommanderActionsTest {
public:
    // Builds and deletes through records, an item and equipment records, a squad of jumping
    // and teleporting units marching across: every turn's hash and the ">> " lines.
    SessionRecord session()
    {
        SessionRecord out;
        LockstepCapture capture;
        // The 20 build turns of a session cost at most 20 * 100 = 2000, which this covers even
        // without the refunds.
        setMinerals(2000);
        commander->setRace(0);
        commander->startCell = { 1.0f, 1.0f, 1.0f };
        NPCUnitType& jumpers = makeType(151, GOBLOCKS, 2, { MACHETE, JUMP_PACK, TELEPORTER });
        jumpers.squadSize = 3;
        for (int turn = 0; turn < SESSION_TURNS; ++turn) {
            if (turn % 20 == 0)
                commander->spawnSquad(&jumpers, 2.0f, 1.0f, 2.0f);
            buildOrDelete(turn);
            if (turn % 10 == 5) {
                commander->performAction(record(CommanderActionType::giveEquipment, 0.0f, 3.0f));
                commander->performAction(record(CommanderActionType::useItem, 1.0f));
            }
            if (turn % 13 == 7) {
                // Units are told to jump in id order, so both sessions make the calls in the same
                // order; an order by address could differ between them.
                for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
                    auto* unit = dynamic_cast<NPCUnit*>(const_cast<TerrainCharacter*>(c));
                    if (unit != nullptr && unit->jumping == 0)
                        unit->updateJump(nullptr, true, 500.0f, 50.0f, 300.0f);
                }
            }
            turns(1);
            out.hashes.push_back(sessionHash());
        }
        out.lines = capture.take();
        return out;
    }
};

TEST_F(CommanderActionDeterminismTest, TwoSessionsInOneProcessHashAlike)
{
    const SessionRecord first = session();
    made.clear();
    // The fixture's own reset is run by hand between the sessions, and GoogleTest still calls
    // TearDown once more at the end, so SetUp and TearDown must both stand being run twice on the
    // same object.
    TearDown();
    SetUp();
    const SessionRecord second = session();
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (std::size_t turn = 0; turn < first.hashes.size(); ++turn) {
        // The assertion stops at the first differing turn, which is where to look for the cause,
        // since the later turns build on it.
        ASSERT_EQ(first.hashes[turn], second.hashes[turn]) << "turn " << turn;
    }
    EXPECT_EQ(first.lines, second.lines);
    // A hash that stayed constant would make the comparison pass without meaning, so the first and
    // last turns have to differ.
    EXPECT_NE(first.hashes.front(), first.hashes.back());
    EXPECT_GT(commander->blocksBuilt, 0);
    // The units jumped and landed.
    const auto has = [&](const char* text) {
        return std::any_of(first.lines.begin(), first.lines.end(),
            [text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("jumping3"));
    EXPECT_TRUE(has("end jump at"));
}

} // namespace

namespace {

constexpr std::int32_t FOE_PLAYER = 3;
constexpr std::int32_t FOE_TEAM = 4;
constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t MACHINE_GUN = 3;
constexpr std::int32_t ENERGY_SHIELD = 52;
constexpr std::int32_t SELF_DESTRUCT = 62;
constexpr std::int32_t MULTIPLY = 88;
constexpr std::int32_t MULTIPLY_OFFSPRING = 122;
constexpr std::int32_t FORCE_WAVE = 118;
constexpr std::int32_t BATTLE_TURNS = 450;
constexpr float RAIDER_HP = 8.0f;
// Cool-downs are skipped at turns 0, 50 and so on up to 400, and squads come at turns 0, 60 and so
// on up to 420, eight for each side.
constexpr std::int32_t MULTIPLY_EVERY = 50;
constexpr std::int32_t SQUAD_EVERY = 60;

struct TriggerBattle {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> lines;
    std::vector<std::string> looks;
    std::vector<std::string> sounds;
    std::int32_t removed = 0;
    std::int32_t offspring = 0;
    std::int32_t built = 0;
};

std::int32_t linesWith(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::int32_t>(std::count_if(
        lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

} // namespace

class ItemTriggerDeterminismTest : public CommanderActionsTest {
public:
    // Jumping, teleporting raiders with a force wave, a periodic copy of themselves and a blast
    // when they die, against shielded gunners, while the commander builds and deletes through
    // records: every turn's hash, the ">> " lines and the looks of the items' triggers.
    TriggerBattle battle()
    {
        TriggerBattle out;
        LockstepCapture capture;
        recording::Presentation look(terrain.get());
        // The hook is given the address of a local object, so resetCombatPresentation has to run
        // before this method returns, or a pointer to a dead object would be left behind.
        setCombatPresentation(&look);
        setMinerals(2000);
        commander->setRace(0);
        commander->startCell = { 1.0f, 1.0f, 1.0f };
        PlayerCommander& foe = side(FOE_PLAYER, FOE_TEAM);
        foe.startCell = { 10.0f, 1.0f, 10.0f };
        getCharacterEquipment(ENERGY_SHIELD)->block = 1.0f;
        NPCUnitType& raiders
            = makeType(151, GOBLOCKS, 2, { MACHETE, JUMP_PACK, TELEPORTER, FORCE_WAVE, MULTIPLY, SELF_DESTRUCT });
        raiders.squadSize = 3;
        NPCUnitType& gunners = makeType(152, HUMANS, 2, { MACHINE_GUN, ENERGY_SHIELD });
        gunners.squadSize = 3;
        std::set<std::int32_t> offspring;
        std::set<std::int32_t> fielded;
        for (int turn = 0; turn < BATTLE_TURNS; ++turn) {
            if (turn % SQUAD_EVERY == 0) {
                commander->spawnSquad(&raiders, 2.0f, 1.0f, 2.0f);
                foe.spawnSquad(&gunners, 9.0f, 1.0f, 9.0f);
            }
            if (buildOrDelete(turn))
                ++out.removed;
            turns(1);
            for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
                auto* unit = dynamic_cast<NPCUnit*>(const_cast<TerrainCharacter*>(c));
                if (unit == nullptr)
                    continue;
                // Copies have a type id of their own, so they are counted here and are not given
                // the raiders' low health below.
                if (unit->typeId == MULTIPLY_OFFSPRING)
                    offspring.insert(unit->unitId);
                // Frail raiders, so that some die under the guns.
                if (unit->typeId == raiders.id && fielded.insert(unit->unitId).second)
                    unit->hp = RAIDER_HP;
                // The copying item's cool-down ends early, so that it acts within the battle.
                if (turn % MULTIPLY_EVERY == 0) {
                    for (const auto& item : unit->items) {
                        if (item != nullptr && item->id == MULTIPLY)
                            item->skipCoolDown();
                    }
                }
            }
            out.hashes.push_back(sessionHash());
        }
        resetCombatPresentation();
        out.lines = capture.take();
        out.looks = look.log;
        out.sounds = sounds;
        out.offspring = static_cast<std::int32_t>(offspring.size());
        out.built = commander->blocksBuilt;
        return out;
    }
};

TEST_F(ItemTriggerDeterminismTest, TwoBattlesOfJumpsTeleportsAndItemTriggersAfterAFullResetHashAlike)
{
    const TriggerBattle first = battle();
    made.clear();
    TearDown();
    SetUp();
    const TriggerBattle second = battle();
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (std::size_t turn = 0; turn < first.hashes.size(); ++turn) {
        ASSERT_EQ(first.hashes[turn], second.hashes[turn]) << "turn " << turn;
    }
    EXPECT_EQ(first.lines, second.lines);
    // Every kind of event happened: jumps from path steps, teleports along a path, the force
    // wave of a hit, blocked shots at the shielded, the blast of a dying raider, the periodic
    // copies, and blocks built and deleted through records.
    for (const char* text : { "jumping1", "jumping2", "jumping3", "end jump at" })
        EXPECT_GT(linesWith(first.lines, text), 0) << text;
    // These come from the presentation's log, not from the lockstep lines. A count of zero would
    // mean that the hashes agreed without the battle having exercised that trigger.
    for (const char* text : { "sfx_teleport1", "explosion_plasma", "explosion_energy2" })
        EXPECT_GT(linesWith(first.looks, text), 0) << text;
    EXPECT_GT(linesWith(first.sounds, "armorhit"), 0);
    EXPECT_GT(first.offspring, 0);
    EXPECT_GT(first.built, 0);
    EXPECT_GT(first.removed, 0);
}
