/*
 * Checks how a commander advances by itself from one call of update to the next: tech points and
 * levels, waking up, squad and hero timers, and the states in which it does nothing. A recording
 * subclass turns spawn requests into texts, so no units are made, and the world's hooks are
 * answered from the fixture's own fields. Many cases put a timer or a point count just short of a
 * threshold, call update once and see whether that single frame carries it over. The hooks are
 * global and refer to the fixture, so they are installed before a commander updates and reset
 * after each test.
 */
#include "game/units/PlayerCommander.h"

#include "engine/core/FrameRate.h"
#include "game/data/LockstepLog.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CommanderWorld.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t BASIC_HUMAN_UNIT = 100;
constexpr int32_t FIRST_HERO_TYPE = 0;

// A commander that records what it would spawn.
class RecordingCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    // Overriding the two spawn calls keeps the timer logic real while nothing is placed on a
    // terrain, so a commander can be updated without a battle.
    void spawnHero(NPCUnitType* type) override { spawned.push_back("hero " + std::to_string(type->id)); }
    void spawnSquad(NPCUnitType* type, float, float, float) override
    {
        spawned.push_back("squad " + std::to_string(type->id));
    }
    std::vector<std::string> spawned;
};

class Enemy : public ITerrainCharacter {
public:
    Enemy(int32_t team, std::array<float, 3> cell)
        : teamNumber(team)
        , cell(cell)
    {
    }
    int32_t characterId() const override { return 1; }
    int32_t characterTeam() const override { return teamNumber; }
    std::array<float, 3> getAttachedBlockCoords() const override { return cell; }
    int32_t getAttachedFaceIndex() const override { return -1; }
    int32_t movementMode() const override { return MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    int32_t teamNumber;
    std::array<float, 3> cell;
};

class PlayerCommanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommanderWorldForTests();
        resetFrameRateForTests();
        CommanderWorld& world = commanderWorld();
        world.localPlayerNumber = [this] { return localNumber; };
        world.isMultiplayerGame = [this] { return multiplayer; };
        world.battleTerrain = [this] { return battle.get(); };
        world.showMessage = [this](const std::string& text, float) { shown.push_back(text); };
        world.playSound = [this](const std::string& sound) { shown.push_back(sound); };
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        // The log writer and the hooks capture this fixture, so they are taken out before it is
        // destroyed.
        setLockstepLogWriter(nullptr);
        resetCommanderWorldForTests();
    }
    // An awake, released commander of player 1, team 2.
    static std::unique_ptr<RecordingCommander> released(int32_t isComputer = 0)
    {
        auto commander = std::make_unique<RecordingCommander>(1, isComputer);
        commander->team = 2;
        commander->held = 0;
        return commander;
    }

    int32_t localNumber = 1;
    bool multiplayer = false;
    std::unique_ptr<Terrain> battle;
    std::vector<std::string> shown;
    std::vector<std::string> lines;
};

TEST_F(PlayerCommanderTest, TechPointsReachTheLevelOfEachKindOfCommander)
{
    struct Case {
        const char* name;
        int32_t isComputer;
        int32_t startLevel;
        float computerPoints;
        float pointsBefore;
        int32_t expectedLevel;
    };
    const float dt = frameTime();
    // A human needs 240 points at level 1 and 360 at level 2, and gains dt per update without a
    // bonus. From 240 - 0.5 dt one update reaches 240 + 0.5 dt and passes; from 240 - 2 dt it
    // reaches 240 - dt and does not. A computer uses its own point count, and 0 there switches
    // levelling off.
    for (const Case& c : {
             Case { "human at level 1 passes 240", 0, 1, 0.0f, 240.0f - dt * 0.5f, 2 },
             Case { "human at level 1 short of 240", 0, 1, 0.0f, 240.0f - dt * 2.0f, 1 },
             Case { "human at level 2 passes 360", 0, 2, 0.0f, 360.0f - dt * 0.5f, 3 },
             Case { "human at level 2 is short of 360 at 240", 0, 2, 0.0f, 240.0f, 2 },
             Case { "computer every 120 points", 1, 1, 120.0f, 120.0f - dt * 0.5f, 2 },
             Case { "computer without its points never", 1, 1, 0.0f, 10000.0f, 1 },
         }) {
        auto commander = released(c.isComputer);
        commander->setTechLevel(c.startLevel);
        commander->computerLevelUpPoints = c.computerPoints;
        commander->techPoints = c.pointsBefore;
        commander->update();
        EXPECT_EQ(commander->techLevel, c.expectedLevel) << c.name;
    }
}

TEST_F(PlayerCommanderTest, ABonusRaisesTheRateByHalfItsValueAndANegativeOneCountsAsNone)
{
    const float dt = frameTime();
    struct Case {
        float bonus;
        float expected;
    };
    // The rate is 1 + bonus / 2, so a bonus of 2 doubles it. Without the lower bound, -3 would
    // give -0.5 and points would be lost.
    for (const Case& c : { Case { -3.0f, dt }, Case { 0.0f, dt }, Case { 2.0f, 2.0f * dt } }) {
        auto commander = released();
        commander->techBonus = c.bonus;
        commander->update();
        EXPECT_FLOAT_EQ(commander->techPoints, c.expected) << "bonus " << c.bonus;
    }
    auto atTop = released();
    atTop->maxTechLevel = 1;
    atTop->techPoints = 239.99f;
    // Ten frames of a thirtieth of a second would add about 0.33 and pass 240, so an unchanged
    // count shows that the highest level stops the gain itself.
    for (int i = 0; i < 10; ++i)
        atTop->update();
    EXPECT_FLOAT_EQ(atTop->techPoints, 239.99f) << "no points at the highest level";
    EXPECT_EQ(atTop->techLevel, 1);
}

TEST_F(PlayerCommanderTest, TheLevelUpIsShownAndHeardOnlyOnTheLocalPlayersDevice)
{
    // The level rises in both rounds, since the game state must agree between devices; the local
    // number decides about the message and the sound.
    for (const int32_t local : { 1, 2 }) {
        localNumber = local;
        shown.clear();
        auto commander = released();
        commander->techPoints = 239.99f;
        commander->update();
        EXPECT_EQ(commander->techLevel, 2);
        EXPECT_FLOAT_EQ(commander->nextLevelPoints, 360.0f);
        if (local == 1)
            EXPECT_EQ(shown, (std::vector<std::string> { "Your barracks is now level 2.", "sfx_powerup10.wav" }));
        else
            EXPECT_TRUE(shown.empty());
    }
}

TEST_F(PlayerCommanderTest, ADormantCommanderLooksForEnemiesOncePerSecondOfItsOwnClock)
{
    battle = std::make_unique<Terrain>(8, 4, 8);
    // The friend is present in each case, so a commander that ignored teams would wake in the
    // friend-only one. The enemy is one cell off along x and z, beyond a radius of 60 and within
    // 100.
    Enemy friendNear(2, { 0.0f, 0.0f, 1.0f });
    Enemy enemyNear(1, { 1.0f, 0.0f, 1.0f });
    struct Case {
        const char* name;
        float aggro;
        float elapsed;
        bool enemyPresent;
        float pause;
        bool awake;
    };
    // The look happens when elapsedTime passes a whole second: 0.99 plus a frame of 1/30 gives
    // about 1.02, while 0.5 gives 0.53 and no look.
    for (const Case& c : {
             Case { "a second passes with an enemy in reach", 100.0f, 0.99f, true, 0.0f, true },
             Case { "mid-second: no look", 100.0f, 0.5f, true, 0.0f, false },
             Case { "only a friend in reach", 100.0f, 0.99f, false, 0.0f, false },
             Case { "no aggro radius: never by itself", 0.0f, 0.99f, true, 0.0f, false },
             Case { "the enemy out of reach", 60.0f, 0.99f, true, 0.0f, false },
             Case { "a pause blocks the look", 100.0f, 0.99f, true, 1.0f, false },
         }) {
        battle->characters = { &friendNear };
        if (c.enemyPresent)
            battle->characters.push_back(&enemyNear);
        auto commander = released();
        commander->aggroRadius = c.aggro;
        commander->waitsForStartAction = 1;
        commander->applyStartConditions();
        ASSERT_EQ(commander->awake, 0);
        commander->elapsedTime = c.elapsed;
        commander->pauseTime = c.pause;
        commander->update();
        EXPECT_EQ(commander->awake != 0, c.awake) << c.name;
    }
    // The terrain holds plain pointers to the two characters, which are locals destroyed before
    // the fixture's terrain, so the list is emptied first.
    battle->characters.clear();
}

TEST_F(PlayerCommanderTest, SquadTimersWaitForTheirRankAndTheMultiplayerLimit)
{
    auto commander = released();
    NPCUnitType* rankOne = commander->addUnitType(BASIC_HUMAN_UNIT, 1, 0, -1, -1, -1, -1);
    NPCUnitType* rankTwo = commander->addUnitType(BASIC_HUMAN_UNIT, 2, 0, -1, -1, -1, -1);
    ASSERT_NE(rankOne, nullptr);
    ASSERT_NE(rankTwo, nullptr);
    rankTwo->spawnTimer = 5.0f;
    rankOne->spawnTimer = rankOne->getSpawnTime(1);
    commander->maxSquadsPerRank = 2;
    // The array is indexed by the rank itself, so element 1 counts the living squads of rank 1.
    // With two of two alive, the due timer stays at its value, and the squad goes on the first
    // update after a place is free.
    commander->squadsPerRank[1] = 2;

    multiplayer = true;
    commander->update();
    EXPECT_FLOAT_EQ(rankTwo->spawnTimer, 5.0f) << "a rank above the tech level keeps its timer";
    EXPECT_TRUE(commander->spawned.empty()) << "two squads of rank 1 alive: the due one waits";
    EXPECT_FLOAT_EQ(rankOne->spawnTimer, rankOne->getSpawnTime(1));

    commander->squadsPerRank[1] = 1;
    commander->update();
    EXPECT_EQ(commander->spawned, (std::vector<std::string> { "squad 100" }));
    EXPECT_FLOAT_EQ(rankOne->spawnTimer, 0.0f);

    multiplayer = false;
    commander->squadsPerRank[1] = 2;
    rankOne->spawnTimer = rankOne->getSpawnTime(1);
    commander->update();
    EXPECT_EQ(commander->spawned.size(), 2u) << "outside a multiplayer game the limit does not hold";
}

TEST_F(PlayerCommanderTest, ASquadTurnWritesItsLockstepLinesInOrder)
{
    auto commander = released();
    NPCUnitType* rankOne = commander->addUnitType(BASIC_HUMAN_UNIT, 1, 0, -1, -1, -1, -1);
    NPCUnitType* rankTwo = commander->addUnitType(BASIC_HUMAN_UNIT, 2, 0, -1, -1, -1, -1);
    ASSERT_NE(rankTwo, nullptr);
    rankOne->squadDelay = 0.5f;
    commander->update();
    rankOne->squadDelay = 0.0f;
    rankOne->spawnTimer = 1.0f;
    commander->update();
    rankOne->spawnTimer = rankOne->getSpawnTime(1);
    commander->update();
    // Each update writes its own group. The delay of 0.5 holds the squad back; then the timer of
    // 1.0 plus 1/30 is logged as 1.033333 of 15; then the due timer sends the squad. The rank 2
    // type is skipped each time, its rank printed first and the commander's level second.
    const std::vector<std::string> expected {
        ">> spawn units - num unit types = 2",
        ">> delayed squad -- delay = 0.500000, tier = 1",
        ">> tech level = 2, pc lvl = 1, skipping",
        ">> spawn units - num unit types = 2",
        ">> tech level 1, spawn timer = 1.033333/15.000000",
        ">> tech level = 2, pc lvl = 1, skipping",
        ">> spawn units - num unit types = 2",
        ">> iterator at end",
        ">> sent squad -- srands = 0",
        ">> tech level = 2, pc lvl = 1, skipping",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(PlayerCommanderTest, TheHeroRespawnsUntilItsLimitThenItsTimerKeepsCounting)
{
    auto commander = released();
    ASSERT_NE(commander->setHeroType(FIRST_HERO_TYPE), nullptr);
    NPCUnitType& hero = *commander->heroTypes.front();
    commander->maxHeroSpawns = 2;
    commander->squadsEnabled = 0;
    const float due = hero.getSpawnTime(commander->heroLevel);
    hero.spawnTimer = due;
    commander->update();
    EXPECT_EQ(commander->spawned, (std::vector<std::string> { "hero 0" }));
    EXPECT_EQ(commander->heroSpawnCount, 1);
    EXPECT_FLOAT_EQ(hero.spawnTimer, 0.0f);

    // The count is raised by hand instead of waiting for a second spawn. At the limit the due
    // timer is not put back to 0 but goes on past its due value.
    commander->heroSpawnCount = 2;
    hero.spawnTimer = due;
    commander->update();
    EXPECT_EQ(commander->spawned.size(), 1u) << "the limit is reached";
    EXPECT_GT(hero.spawnTimer, due);
}

TEST_F(PlayerCommanderTest, AHeldOrDefeatedCommanderDoesNothing)
{
    auto held = released();
    held->held = 1;
    held->update();
    EXPECT_FLOAT_EQ(held->elapsedTime, 0.0f);
    auto defeated = released();
    defeated->setState(COMMANDER_DEFEATED);
    defeated->update();
    EXPECT_FLOAT_EQ(defeated->techPoints, 0.0f);
    // A reset brings a defeated commander back into play but held, so it has to be released again
    // before update does anything.
    defeated->reset();
    EXPECT_EQ(defeated->getState(), COMMANDER_IN_PLAY);
    EXPECT_EQ(defeated->held, 1);
}

TEST_F(PlayerCommanderTest, AHumanCommanderKeepsOneUnitTypePerRank)
{
    auto commander = released();
    commander->setRace(0);
    ASSERT_EQ(commander->unitTypes.size(), 3u);
    EXPECT_EQ(commander->maxSquadsPerRank, 2);
    // The three types come from the race, one for each rank. Adding another of rank 2 drops the
    // old one of that rank and appends the new one, so the size stays 3 and the new type is at the
    // back.
    ASSERT_NE(commander->addUnitType(BASIC_HUMAN_UNIT, 2, 0, -1, -1, -1, -1), nullptr);
    ASSERT_EQ(commander->unitTypes.size(), 3u);
    EXPECT_EQ(commander->unitTypes.back()->requiredLevel, 2);
    EXPECT_EQ(commander->setHeroType(BASIC_HUMAN_UNIT), nullptr) << "a unit type is no hero type";
    EXPECT_TRUE(commander->heroTypes.empty());
}

} // namespace
