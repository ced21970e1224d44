/*
 * Plays a commander through spawning units, squads and heroes, sending them out and being
 * defeated, and checks the state it is left in. A test first builds a terrain, then the sides and
 * unit types that act on it; start cells, caps and barracks are set straight on the commander.
 * Calls take effect at once, so results are read right after a spawn, a death or an AI think. The
 * synchronised random generator is shared: tests compare its draw count around a call, or reseed
 * it to repeat a choice.
 */
#include "engine/core/Functor.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/units/NPCAI.h"
#include "game/world/Barracks.h"
#include "game/world/SpecialBlockHooks.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t MACHINE_GUN = 3;
constexpr std::int32_t MED_PACK = 10;
constexpr std::int32_t UNIT_TYPE = 150;
constexpr std::int32_t HERO_TYPE = 151;

// A barracks whose door stands at a fixed cell (it is never placed).
class DoorBarracks : public Barracks {
public:
    DoorBarracks(Terrain* terrain, std::array<float, 3> cell)
        : Barracks(terrain, 1, 1, 0)
        , door(cell)
    {
    }
    std::array<float, 3> getDoorCell() const override { return door; }
    std::array<float, 3> getDoorPosition() const override
    {
        // Cells are 50 units wide: x and z point at the middle of the cell and y at its floor, so
        // door (10, 1, 10) stands at (525, 50, 525).
        return { door[0] * 50.0f + 25.0f, door[1] * 50.0f, door[2] * 50.0f + 25.0f };
    }
    std::array<float, 3> door;
};

// Counts a commander's unit events.
struct EventCounter : public Object {
    void spawned(Event*) { ++made; }
    void died(Event*) { ++lost; }
    int made = 0;
    int lost = 0;
};

} // namespace

class CommanderSpawningTest : public UnitTest {
public:
    // A barracks placed with its corner at the cell (the terrain keeps it), its door fixed.
    DoorBarracks& placeBarracks(std::array<float, 3> door, std::int32_t x, std::int32_t z)
    {
        auto* made = new DoorBarracks(terrain.get(), door);
        // A successful placement returns the structure it was given. EXPECT is used because
        // googletest's ASSERT macros cannot stand in a function that returns a value.
        EXPECT_EQ(terrain->placeStructure(made, x, 1, z), made);
        return *made;
    }
    DoorBarracks& barracksAt(PlayerCommander& commander, std::array<float, 3> door)
    {
        DoorBarracks& made = placeBarracks(door, 0, 0);
        commander.barracks = &made;
        return made;
    }
};

// Indices 0 to 15 pick a fixed place around the door and draw nothing; an index outside them,
// negative ones too, costs one synchronised draw.
TEST_F(CommanderSpawningTest, EverySpawnPointIndexOutsideTheTableDraws)
{
    makeTerrain(24, 8, 24);
    PlayerCommander& own = side(1, 1);
    barracksAt(own, { 10.0f, 1.0f, 10.0f });
    struct Case {
        std::int32_t index;
        float baseX;
        std::array<float, 3> cell;
        bool draws;
    };
    // The base's x turns the pattern towards it: with the door at x 10 and the base at 20, index 0
    // lies two cells beyond at 12; with the base at 2 it flips to 8. The drawing rows leave the
    // cell empty because it is not compared.
    const Case cases[] = {
        { 0, 20.0f, { 12.0f, 1.0f, 10.0f }, false },
        { 0, 2.0f, { 8.0f, 1.0f, 10.0f }, false },
        { 5, 20.0f, { 11.0f, 1.0f, 8.0f }, false },
        { 15, 20.0f, { 8.0f, 1.0f, 10.0f }, false },
        { 16, 20.0f, {}, true },
        { -1, 20.0f, {}, true },
    };
    for (const Case& c : cases) {
        const std::int32_t before = syncedRandomCount();
        const std::array<float, 3> cell = own.getSpawnPoint(c.index, c.baseX, 0.0f, 10.0f);
        // The count has to match exactly, since one draw more or less shifts the synchronised
        // numbers that follow.
        EXPECT_EQ(syncedRandomCount() - before, c.draws ? 1 : 0) << c.index;
        if (!c.draws) {
            EXPECT_EQ(cell, c.cell) << c.index << " " << c.baseX;
        } else {
            EXPECT_GE(cell[0], 8.0f) << c.index;
            EXPECT_LE(cell[0], 12.0f) << c.index;
        }
    }
}

TEST_F(CommanderSpawningTest, TheBasePointCoinIsThrownOnlyWithABest)
{
    makeTerrain(24, 3, 24);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 2.0f, 0.0f, 2.0f };
    PlayerCommander& first = side(2, 2);
    first.startCell = { 20.0f, 0.0f, 20.0f };
    // One active enemy: it is the best without a coin.
    std::int32_t before = syncedRandomCount();
    EXPECT_EQ(own.getBasePoint(-1.0f, -1.0f, -1.0f), first.startCell);
    EXPECT_EQ(syncedRandomCount(), before);
    // A second active enemy replaces it when the coin lands true.
    PlayerCommander& second = side(3, 3);
    second.startCell = { 12.0f, 0.0f, 4.0f };
    resetSyncedRandomForTests();
    setSyncedRandomSeed(5);
    // The coin is thrown here once with the seed and chance the call will use, then the generator
    // is put back, so the expected base is known without fixing which way seed 5 falls.
    const bool coin = syncedRandomChance(0.5f);
    resetSyncedRandomForTests();
    setSyncedRandomSeed(5);
    EXPECT_EQ(own.getBasePoint(-1.0f, -1.0f, -1.0f), coin ? second.startCell : first.startCell);
    // The reset started the count anew, so 1 is the call's own coin: the first enemy became the
    // best without one and the second was weighed against it.
    EXPECT_EQ(syncedRandomCount(), 1);
    // Without an active enemy the nearest living one, without a living one the centre.
    first.held = 1;
    second.held = 1;
    before = syncedRandomCount();
    // Held sides are no longer active but still living. From (2, 2) the second at (12, 4) is about
    // 10 cells away and the first at (20, 20) about 25, so the second wins, with no draw.
    EXPECT_EQ(own.getBasePoint(-1.0f, -1.0f, -1.0f), second.startCell);
    EXPECT_EQ(syncedRandomCount(), before);
    // The qualified call sets the state through the base class and passes by the commander's own
    // setState, so the sides count as defeated without the consequences of a defeat.
    first.EventDispatcher::setState(COMMANDER_DEFEATED);
    second.EventDispatcher::setState(COMMANDER_DEFEATED);
    const std::array<float, 3> centre { 12.0f, 3.0f, 12.0f };
    EXPECT_EQ(own.getBasePoint(-1.0f, -1.0f, -1.0f), centre);
}

TEST_F(CommanderSpawningTest, AUnitIsCountedOnlyWhenMade)
{
    makeTerrain(12, 3, 12);
    PlayerCommander& own = side(1, 1);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    struct Case {
        const char* name;
        const NPCUnitType* type;
        std::int32_t live;
        bool made;
    };
    own.unitCap = 3;
    const Case cases[] = {
        { "a unit", &type, 0, true },
        { "the cap reached", &type, 3, false },
        { "no unit made", nullptr, 0, false },
    };
    for (const Case& c : cases) {
        // Set by hand for each case, so the unit made by the first does not count towards the
        // next. With a cap of 3, live 0 becomes 1, while 3 stays 3 and the unit is refused.
        own.liveUnits = c.live;
        NPCUnit* unit = own.spawnUnit(const_cast<NPCUnitType*>(c.type), 0, true, 4.0f, 1.0f, 4.0f, -1.0f, -1.0f, -1.0f);
        EXPECT_EQ(unit != nullptr, c.made) << c.name;
        EXPECT_EQ(own.liveUnits, c.live + (c.made ? 1 : 0)) << c.name;
    }
}

TEST_F(CommanderSpawningTest, AUnitSpawnsInsideTheMapAndTellsItsEvents)
{
    makeTerrain(8, 3, 8);
    PlayerCommander& own = side(1, 1);
    EventCounter counter;
    own.addEventListener(CommanderEvent::unitSpawned, Functor(&counter, &EventCounter::spawned));
    own.addEventListener(CommanderEvent::unitDied, Functor(&counter, &EventCounter::died));
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    // Spawns at the map's border, x 0 and z 7 with cells running from 0 to 7, where a shift
    // outwards would leave the terrain. The last three numbers become the destination cell.
    NPCUnit* unit = own.spawnUnit(const_cast<NPCUnitType*>(&type), 3, true, 0.0f, 1.0f, 7.0f, 5.0f, 1.0f, 5.0f);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(counter.made, 1);
    EXPECT_EQ(own.unitsSpawned, 1);
    EXPECT_GE(unit->currentCell[0], 0.0f);
    EXPECT_LE(unit->currentCell[0], 7.0f);
    EXPECT_LE(unit->currentCell[2], 7.0f);
    EXPECT_EQ(unit->destinationCell, (std::array<float, 3> { 5.0f, 1.0f, 5.0f }));
    EXPECT_EQ(unit->getParent(), terrain.get());
    // The death reaches the commander inside this call: the event is sent, the live count falls
    // back to 0 and the loss is added before die returns.
    unit->die();
    EXPECT_EQ(counter.lost, 1);
    EXPECT_EQ(own.liveUnits, 0);
    EXPECT_EQ(own.unitsLost, 1);
}

TEST_F(CommanderSpawningTest, TheMapEdgeKeepsOffTheOuterThreeCells)
{
    // Unequal sides tell the axes apart. With three cells kept off at both ends, x runs from 3 to
    // 16 - 1 - 3 = 12 and z from 3 to 12 - 1 - 3 = 8.
    makeTerrain(16, 3, 12);
    PlayerCommander& own = side(1, 1);
    for (std::int32_t seed = 1; seed <= 12; ++seed) {
        resetSyncedRandomForTests();
        setSyncedRandomSeed(seed);
        float x = -1.0f;
        float z = -1.0f;
        own.fillFromMapEdge(x, z);
        const bool onXEdge = x == 3.0f || x == 12.0f;
        const bool onZEdge = z == 3.0f || z == 8.0f;
        EXPECT_TRUE(onXEdge || onZEdge) << seed;
        EXPECT_GE(x, 3.0f);
        EXPECT_LE(x, 12.0f);
        EXPECT_GE(z, 3.0f);
        EXPECT_LE(z, 8.0f);
    }
}

TEST_F(CommanderSpawningTest, ASquadGetsItsSharesAndAnEmptySquadIsNotCounted)
{
    makeTerrain(16, 3, 16);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 6.0f, 1.0f, 6.0f };
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 2, { MACHINE_GUN, MED_PACK });
    type.squadSize = 3;
    own.spawnSquad(&type, -1.0f, -1.0f, -1.0f);
    ASSERT_EQ(squads().size(), 1u);
    const Squad& squad = *squads().front();
    EXPECT_EQ(squad.getMemberCount(), type.getSquadSize());
    EXPECT_EQ(squad.rank, 2);
    EXPECT_EQ(own.squadsPerRank[2], 1);
    std::int32_t medics = 0;
    // The terrain lists its characters by interface; of() leads back to the character object and
    // the cast drops those that are not units. The type lists the med pack for the squad, so just
    // one of the three members may carry it.
    for (const ITerrainCharacter* character : terrain->characters) {
        const auto* unit = dynamic_cast<const NPCUnit*>(TerrainCharacter::of(character));
        if (unit != nullptr && unit->hasEquipmentKind(MED_PACK)) {
            ++medics;
        }
    }
    EXPECT_EQ(medics, 1) << "one share of the per-squad item";
    EXPECT_EQ(own.currentSquad, nullptr);
    // With the cap already reached the members are refused, so the new squad stays empty. It has
    // to leave the list and must not raise the count of its rank, which stays 1.
    own.liveUnits = own.unitCap;
    own.spawnSquad(&type, -1.0f, -1.0f, -1.0f);
    EXPECT_EQ(squads().size(), 1u) << "the squad without members is gone";
    EXPECT_EQ(own.squadsPerRank[2], 1);
}

TEST_F(CommanderSpawningTest, AHeroComesFromItsTypeAndItsDeathIsNoticed)
{
    makeTerrain(16, 3, 16);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 5.0f, 1.0f, 5.0f };
    // No death is allowed: the first makes heroDeaths 1, which is over 0, and so defeats the side.
    own.maxHeroDeaths = 0;
    NPCUnitType& heroType = makeType(HERO_TYPE, HUMANS, 1);
    heroType.category = CATEGORY_HERO_TYPE;
    own.heroTypes.emplace_back(new NPCUnitType(HERO_TYPE));
    subState = 10;
    own.spawnHero(&heroType);
    ASSERT_NE(own.hero, nullptr);
    EXPECT_TRUE(own.hero->isHero());
    EXPECT_EQ(own.hero->getAi()->mode, 2);
    EXPECT_EQ(triggers.back(), std::make_pair(SCRIPT_TRIGGER_HERO_SPAWNED, 1));
    NPCUnit* first = own.hero;
    own.spawnHero(&heroType);
    EXPECT_EQ(own.hero, first) << "one hero at a time";
    first->die();
    EXPECT_EQ(own.hero, nullptr);
    EXPECT_EQ(own.heroDeaths, 1);
    EXPECT_EQ(own.heroTypes.front()->spawnTimer, 0.0f) << "attacks stopped: no respawn countdown";
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Your hero has died!");
    EXPECT_EQ(own.getState(), COMMANDER_DEFEATED) << "the first death over the limit defeats";
}

TEST_F(CommanderSpawningTest, ADefeatRunsOnceAndInCoOpTakesTheSidesUnitsAndBlocks)
{
    makeTerrain(12, 3, 12);
    gameType = GAME_TYPE_COOP;
    PlayerCommander& own = side(1, 1);
    // Both sides share the second number and differ in the first, so a defeat that went by the
    // shared number would wrongly take the other side's units and blocks too.
    PlayerCommander& other = side(2, 1);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit* mine = own.spawnUnit(const_cast<NPCUnitType*>(&type), 0, false, 3.0f, 1.0f, 3.0f, -1.0f, -1.0f, -1.0f);
    NPCUnit* theirs = other.spawnUnit(const_cast<NPCUnitType*>(&type), 0, false, 8.0f, 1.0f, 8.0f, -1.0f, -1.0f, -1.0f);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Building blocks (terrain blocks are in no team's list).
    terrain->createBlockAt(BlockType::cappedBuilding, 5, 1, 5, 1, 1);
    terrain->createBlockAt(BlockType::cappedBuilding, 6, 1, 6, 1, 2);
    // Without this check a block that was never made would pass the null test after the defeat.
    ASSERT_NE(terrain->blockAt(5, 1, 5), nullptr);
    own.setState(COMMANDER_DEFEATED);
    EXPECT_NE(mine->dead, 0);
    EXPECT_EQ(theirs->dead, 0);
    EXPECT_EQ(terrain->blockAt(5, 1, 5), nullptr);
    EXPECT_NE(terrain->blockAt(6, 1, 6), nullptr);
    const auto defeats = [this] {
        return std::count_if(triggers.begin(), triggers.end(),
            [](const auto& t) { return t.first == SCRIPT_TRIGGER_DEFEATED && t.second == 1; });
    };
    EXPECT_EQ(defeats(), 1);
    own.setState(COMMANDER_DEFEATED);
    EXPECT_EQ(defeats(), 1) << "a defeated side is not defeated again";
}

TEST_F(CommanderSpawningTest, TheHeroWeaponModeChoosesByModeAndWeight)
{
    makeTerrain(16, 3, 16);
    constexpr std::int32_t MACHETE = 2;
    struct Case {
        std::int32_t computer;
        std::int32_t mode;
        float rangedWeight;
        bool ranged;
    };
    // Mode 0 goes by weight against a melee 0: ranged wins the tie at 0 and loses at -1. Mode 1
    // takes the ranged weapon even at -1, mode 2 the melee one even against 100.
    const Case cases[] = {
        { 0, 0, 0.0f, true },
        { 0, 0, -1.0f, false },
        { 0, 1, -1.0f, true },
        { 0, 2, 100.0f, false },
    };
    std::int32_t player = 1;
    for (const Case& c : cases) {
        PlayerCommander& own = side(player, player, c.computer);
        own.startCell = { 4.0f, 1.0f, static_cast<float>(2 + player) };
        NPCUnitType& heroType = makeType(HERO_TYPE, HUMANS, 1, { MACHINE_GUN, MACHETE });
        heroType.category = CATEGORY_HERO_TYPE;
        own.spawnHero(&heroType);
        ASSERT_NE(own.hero, nullptr);
        ASSERT_NE(own.hero->rangedWeapon, nullptr);
        ASSERT_NE(own.hero->meleeWeapon, nullptr);
        // The hero's current weapon comes weighted 100; the cases compare against a melee 0.
        own.hero->meleeWeapon->autoChoiceWeight = 0.0f;
        // Weights have to be set before the mode, because setHeroWeaponMode chooses the weapon at
        // once.
        own.hero->rangedWeapon->autoChoiceWeight = c.rangedWeight;
        own.setHeroWeaponMode(c.mode);
        EXPECT_EQ(own.hero->currentWeapon == own.hero->rangedWeapon.get(), c.ranged) << c.mode << " " << c.rangedWeight;
        EXPECT_EQ(own.heroWeaponMode, c.mode);
        ++player;
    }
}

TEST_F(CommanderSpawningTest, OnlyTheSidesOwnBarracksDefeatsIt)
{
    makeTerrain(16, 8, 16);
    PlayerCommander& own = side(1, 1);
    DoorBarracks& mine = barracksAt(own, { 5.0f, 1.0f, 5.0f });
    DoorBarracks& theirs = placeBarracks({ 9.0f, 1.0f, 9.0f }, 8, 8);
    // DoorBarracks starts out with player 1, so the other side's building gets its owner by hand.
    theirs.player = 2;
    // The commander is told directly and the buildings themselves stay standing, which is why mine
    // can still be read after its reported loss.
    own.onStructureDestroyed(&theirs);
    EXPECT_EQ(own.barracks, &mine);
    EXPECT_EQ(own.getState(), COMMANDER_IN_PLAY);
    own.onStructureDestroyed(&mine);
    EXPECT_EQ(own.barracks, nullptr);
    EXPECT_EQ(mine.player, -1);
    EXPECT_EQ(own.getState(), COMMANDER_DEFEATED);
}

TEST_F(CommanderSpawningTest, ASquadAtTheDoorTakesRandomPlacesFromTheSeventeenthOn)
{
    makeTerrain(24, 8, 24);
    PlayerCommander& own = side(1, 1);
    barracksAt(own, { 10.0f, 1.0f, 10.0f });
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    struct Case {
        std::int32_t size;
        std::int32_t extraDraws;
    };
    // Each unit draws its think spread, its scale and two spreads; the door's places draw
    // only from the seventeenth unit on.
    for (const Case c : { Case { 16, 0 }, Case { 18, 2 } }) {
        type.squadSize = c.size;
        const std::int32_t before = syncedRandomCount();
        own.spawnSquad(&type, -1.0f, -1.0f, -1.0f);
        // Sixteen units take the door's fixed places: 16 * 4 = 64 draws. Of eighteen the last two
        // have indices 16 and 17, outside the table, and draw one each: 18 * 4 + 2 = 74. The first
        // squad still lives when the second comes, so the unit cap must leave room for 34.
        EXPECT_EQ(syncedRandomCount() - before, c.size * 4 + c.extraDraws) << c.size;
    }
}

TEST_F(CommanderSpawningTest, AMarkerTheHeroHeadsForIsResolved)
{
    makeTerrain(12, 3, 12);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 2.0f, 1.0f, 5.0f };
    NPCUnitType& heroType = makeType(HERO_TYPE, HUMANS, 1);
    heroType.category = CATEGORY_HERO_TYPE;
    own.spawnHero(&heroType);
    ASSERT_NE(own.hero, nullptr);
    ASSERT_TRUE(own.hero->moveToCell(8, 0, 5, FaceIndex::top, false));
    const TerrainPath* path = own.hero->getMovePath();
    ASSERT_GT(path->getPointCount(), 0);
    // Taken from the path's last point and not from the ordered (8, 0, 5), because the marker is
    // matched with the cell the path really ends on.
    const std::array<float, 3> goal = path->getPoints().back().cell;
    const std::string name = "move_marker_" + std::to_string(static_cast<int>(goal[0])) + "."
        + std::to_string(static_cast<int>(goal[1])) + "." + std::to_string(static_cast<int>(goal[2]));
    auto* marker = new DisplayObject();
    marker->setName(name);
    terrain->addChild(marker);
    std::vector<std::string> faded;
    unitWorld().fadeOutControl = [&faded](const std::string& control) { faded.push_back(control); };
    const std::array<float, 3> elsewhere { 1.0f, 0.0f, 1.0f };
    // The first cell is not where the hero is heading and has to stay in the list; the goal is
    // taken out and its marker faded by name.
    own.moveMarkerCells = { elsewhere, goal };
    own.updateMoveMarkers();
    EXPECT_EQ(own.moveMarkerCells, (std::vector<std::array<float, 3>> { elsewhere }));
    EXPECT_EQ(faded, (std::vector<std::string> { name }));
}

TEST_F(CommanderSpawningTest, ASpawnedUnitSetsOutForTheNearestEnemyBaseUnlessSentAgainstOneStructure)
{
    makeTerrain(16, 3, 16);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 2.0f, 0.0f, 2.0f };
    PlayerCommander& enemy = side(2, 2);
    enemy.startCell = { 12.0f, 0.0f, 12.0f };
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit* unit = own.spawnUnit(&type, 0, false, 2.0f, 1.0f, 2.0f, -1.0f, -1.0f, -1.0f);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->getAi()->mode, NPCAI::MODE_ATTACK);
    // The enemy's base is where its AI walks, and its first think sets out for it.
    EXPECT_EQ(unit->orderTargetCell, enemy.startCell);
    EXPECT_EQ(unit->orderFace, -1);
    unit->refreshAi();
    EXPECT_TRUE(unit->hasDestination());
    EXPECT_EQ(unit->destinationCell, enemy.startCell);
    // A nearer enemy base takes over at the next think.
    PlayerCommander& nearer = side(3, 3);
    nearer.startCell = { 6.0f, 0.0f, 3.0f };
    unit->refreshAi();
    EXPECT_EQ(unit->orderTargetCell, nearer.startCell);
    EXPECT_EQ(unit->destinationCell, nearer.startCell);
    // Sent against one structure, it keeps walking to that structure.
    unit->getAi()->onlyStructureId = 4;
    // Neither enemy starts at this cell, so finding it unchanged shows that the think did not pick
    // a base again.
    unit->orderTargetCell = { 12.0f, 0.0f, 3.0f };
    unit->refreshAi();
    EXPECT_EQ(unit->orderTargetCell, (std::array<float, 3> { 12.0f, 0.0f, 3.0f }));
    EXPECT_EQ(unit->destinationCell, (std::array<float, 3> { 12.0f, 0.0f, 3.0f }));
}

TEST_F(CommanderSpawningTest, AComputerHeroSetsOutForTheEnemyBaseAndAHumanOneHolds)
{
    struct Case {
        std::int32_t computer;
        std::int32_t mode;
        bool walks;
    };
    // Both heroes get the enemy's base as their order target; the mode decides whether a think
    // turns it into a destination.
    for (const Case c : { Case { 1, NPCAI::MODE_ATTACK, true }, Case { 0, NPCAI::MODE_HOLD, false } }) {
        // The last case's hero goes with its terrain, then its commanders.
        terrain.reset();
        // Deletion of the characters is deferred, so it has to run before the commanders they
        // point to are cleared.
        Object::runPendingDeletions();
        sides.clear();
        makeTerrain(16, 3, 16);
        PlayerCommander& own = side(1, 1, c.computer);
        own.startCell = { 2.0f, 0.0f, 2.0f };
        PlayerCommander& enemy = side(2, 2);
        enemy.startCell = { 12.0f, 0.0f, 12.0f };
        NPCUnitType& heroType = makeType(HERO_TYPE, HUMANS, 1);
        heroType.category = CATEGORY_HERO_TYPE;
        own.spawnHero(&heroType);
        ASSERT_NE(own.hero, nullptr) << c.computer;
        EXPECT_EQ(own.hero->getAi()->mode, c.mode) << c.computer;
        EXPECT_EQ(own.hero->orderTargetCell, enemy.startCell) << c.computer;
        own.hero->refreshAi();
        EXPECT_EQ(own.hero->hasDestination(), c.walks) << c.computer;
    }
}

TEST_F(CommanderSpawningTest, ACommanderThatGoesBeforeItsHeroAndUnitsIsForgottenByThem)
{
    makeTerrain(16, 3, 16);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 2.0f, 0.0f, 2.0f };
    PlayerCommander& other = side(2, 2);
    other.startCell = { 12.0f, 0.0f, 12.0f };
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnitType& heroType = makeType(HERO_TYPE, HUMANS, 1);
    heroType.category = CATEGORY_HERO_TYPE;
    own.spawnHero(&heroType);
    NPCUnit* hero = own.hero;
    NPCUnit* unit = own.spawnUnit(&type, 0, false, 3.0f, 1.0f, 3.0f, -1.0f, -1.0f, -1.0f);
    NPCUnit* enemy = other.spawnUnit(&type, 0, false, 12.0f, 1.0f, 12.0f, -1.0f, -1.0f, -1.0f);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(hero->commander, &own);
    ASSERT_EQ(unit->commander, &own);
    // The commander goes (as a rebuilt commander list destroys the old ones) while the match
    // plays: its characters no longer name it, the other side's keep theirs.
    sides.front().reset();
    // The commander object alone is destroyed; its hero and unit belong to the terrain and live
    // on. The reference own is dead from here, while other stays valid.
    EXPECT_EQ(hero->commander, nullptr);
    EXPECT_EQ(unit->commander, nullptr);
    EXPECT_EQ(enemy->commander, &other);
    // Their deaths later read nothing of it; the other side counts its own unit's death.
    const std::int32_t otherLive = other.liveUnits;
    hero->die();
    unit->die();
    enemy->die();
    EXPECT_EQ(other.liveUnits, otherLive - 1);
    EXPECT_EQ(other.unitsLost, 1);
}

TEST_F(CommanderSpawningTest, ABlocksGuardOrdersReachItsUnitThroughTheCharacterInterface)
{
    makeTerrain(16, 3, 16);
    PlayerCommander& own = side(1, 1);
    own.startCell = { 2.0f, 0.0f, 2.0f };
    PlayerCommander& enemy = side(2, 2);
    enemy.startCell = { 12.0f, 0.0f, 12.0f };
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit* unit = own.spawnUnit(&type, 0, false, 3.0f, 1.0f, 3.0f, -1.0f, -1.0f, -1.0f);
    ASSERT_NE(unit, nullptr);
    // As a beast block keeps its beast: the block's cell and the guarding mode.
    ITerrainCharacter& guard = *unit;
    // Both calls go through the interface, as a caller that knows no NPCUnit would make them; the
    // target has to survive the change of mode.
    guard.setOrderTarget(4.0f, 0.0f, 5.0f);
    guard.setAIMode(NPCAI::MODE_GUARD);
    EXPECT_EQ(unit->getAi()->mode, NPCAI::MODE_GUARD);
    EXPECT_EQ(unit->orderTargetCell, (std::array<float, 3> { 4.0f, 0.0f, 5.0f }));
    EXPECT_EQ(unit->orderFace, -1);
    // Its thinking keeps it by that cell rather than sending it to the enemy's base.
    for (int think = 0; think < 5; ++think) {
        // A think may move the destination, but within four cells of (4, 5): x from 0 to 8 and z
        // from 1 to 9, which leaves out the enemy's base at (12, 12).
        unit->refreshAi();
        EXPECT_EQ(unit->orderTargetCell, (std::array<float, 3> { 4.0f, 0.0f, 5.0f })) << think;
        EXPECT_LE(std::fabs(unit->destinationCell[0] - 4.0f), 4.0f) << think;
        EXPECT_LE(std::fabs(unit->destinationCell[2] - 5.0f), 4.0f) << think;
    }
}
