/*
 * Tests how a squad gains and loses members, ends itself, and passes orders on to its units. Units
 * that write down each call stand in for real ones, so a test gives the squad an order and then
 * compares the shared text list, or the cell each unit was sent to, with what it expects. The
 * spread tests also replay the synced random generator to work out those cells independently. A
 * squad that has ended stays in memory until the pending deletions run, so several tests check the
 * state both before and after that step.
 */
#include "game/units/Squad.h"

#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "tests/game/units/CharacterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A unit that notes the orders its squad hands it; one may delete another member when it
// takes an order.
class NotingUnit : public TerrainNPC {
public:
    NotingUnit(Terrain* owner, std::vector<std::string>& log)
        : TerrainNPC(owner, 1)
        , heard(log)
    {
    }
    // Returns true like the other overrides, so the squad counts the order as taken.
    bool handleOrder(const UnitOrder& order) override
    {
        heard.push_back(formatString("%d order %d", unitId, order.code));
        // The victim is deleted inside the squad's own walk over its members. Clearing the pointer
        // keeps a second order from deleting it again.
        if (victim != nullptr) {
            delete victim;
            victim = nullptr;
        }
        return true;
    }
    bool handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit) override
    {
        heard.push_back(formatString("%d unit %d %d", unitId, order.code, unit != nullptr ? unit->unitId : -1));
        return true;
    }
    bool handleOrderHook(const UnitOrder& order, ReferenceObject* object, int32_t kind) override
    {
        const auto* block = dynamic_cast<Block*>(object);
        // An object that is null or not a block is noted as -1.
        heard.push_back(formatString("%d hook %d %d %d", unitId, order.code, block != nullptr ? block->id : -1, kind));
        return true;
    }
    bool handleBlockOrder(const UnitOrder& order, Block* target) override
    {
        const std::array<float, 3> cell = target->getPosition();
        // The text line below has only the order code, so the target cell and the face the squad
        // put in the order are kept here as x, y, z, face.
        cells.push_back({ Terrain::truncateToInt(cell[0]), Terrain::truncateToInt(cell[1]),
            Terrain::truncateToInt(cell[2]), order.face });
        heard.push_back(formatString("%d face %d", unitId, order.code));
        return true;
    }
    std::vector<std::string>& heard;
    std::vector<std::array<int32_t, 4>> cells;
    TerrainCharacter* victim = nullptr;
};

// Counts the events it hears.
class EventCounter : public ReferenceObject {
public:
    void hear(Event* /*event*/) { ++count; }
    int count = 0;
};

class SquadTest : public CharacterTest {
public:
    void SetUp() override
    {
        CharacterTest::SetUp();
        resetSquadsForTests();
    }
    void TearDown() override
    {
        // Squads that ended during the test delete themselves here, before the squad list is reset
        // below.
        Object::runPendingDeletions();
        CharacterTest::TearDown();
        resetSquadsForTests();
    }
    // Needs makeTerrain first, because the unit is built on the terrain and stood on the block at
    // (x, 0, z). Player and team get the same number; a test that wants them to differ changes
    // playerId afterwards.
    NotingUnit* unitAt(int32_t team, int32_t x, int32_t z)
    {
        auto* unit = new NotingUnit(terrain.get(), heard);
        unit->team = team;
        unit->playerId = team;
        standOn(*unit, x, 0, z);
        return unit;
    }
    std::vector<std::string> heard;
};

TEST_F(SquadTest, ASquadIsListedFromItsCreationUntilItIsDeletedAndTheOlderOfEqualIdsIsFound)
{
    // Two squads share id 3 on purpose: the lookup gives the older one, and the younger one only
    // once the older is gone.
    auto first = std::make_unique<Squad>(3);
    auto second = std::make_unique<Squad>(3);
    auto third = std::make_unique<Squad>(8);
    EXPECT_EQ(squads(), (std::vector<Squad*> { first.get(), second.get(), third.get() }));
    EXPECT_EQ(findSquadById(3), first.get());
    first.reset();
    EXPECT_EQ(findSquadById(3), second.get());
    EXPECT_EQ(findSquadById(8), third.get());
    EXPECT_EQ(findSquadById(9), nullptr);
    second.reset();
    third.reset();
    EXPECT_TRUE(squads().empty());
}

TEST_F(SquadTest, SquadsTakeTheirIdsFromTheSerialCounter)
{
    // Read before either squad exists, so the two constructors must take the next two numbers in
    // order of declaration.
    const int32_t next = currentSerialNumber() + 1;
    Squad a;
    Squad b;
    EXPECT_EQ(a.squadId, next);
    EXPECT_EQ(b.squadId, next + 1);
}

TEST_F(SquadTest, TheFirstMemberOffersTheFourOrdersOnceAndSetsTheSide)
{
    makeTerrain(4, 3, 4);
    Squad squad;
    // The squad has no side until a unit joins; the first member's team and player then become its
    // own.
    EXPECT_EQ(squad.playerNumber, -1);
    ASSERT_TRUE(squad.addMember(unitAt(2, 0, 0)));
    ASSERT_TRUE(squad.addMember(unitAt(2, 1, 0)));
    EXPECT_EQ(squad.team, 2);
    EXPECT_EQ(squad.playerNumber, 2);
    std::vector<int32_t> types;
    for (const SquadAction& action : squad.getOfferedActions()) {
        types.push_back(action.type);
        EXPECT_EQ(action.subjectId, squad.squadId);
        EXPECT_EQ(action.subjectKind, Squad::SUBJECT_KIND_SQUAD);
        EXPECT_EQ(action.category, Squad::ACTION_CATEGORY_UNIT);
    }
    // With two members added, a squad that offered its actions on every join would list eight
    // types here instead of four.
    EXPECT_EQ(types, (std::vector<int32_t> { 28, 27, 16, 17 }));
    EXPECT_EQ(squad.findAction(28)->name, "Move");
}

// The second unit's side and state, and whether the squad, whose first member is of team 1 and
// player 1, should accept it.
struct JoinCase {
    const char* name;
    int32_t team;
    int32_t player;
    bool alreadyInSquad;
    bool null;
    bool joins;
};

class SquadJoinTest : public SquadTest, public ::testing::WithParamInterface<JoinCase> { };

TEST_P(SquadJoinTest, ASecondUnitJoinsOnlyFromTheSameSideAndFromNoOtherSquad)
{
    const JoinCase& c = GetParam();
    makeTerrain(4, 3, 4);
    Squad squad;
    Squad other;
    ASSERT_TRUE(squad.addMember(unitAt(1, 0, 0)));
    NotingUnit* unit = unitAt(c.team, 2, 2);
    unit->playerId = c.player;
    if (c.alreadyInSquad) {
        ASSERT_TRUE(other.addMember(unit));
    }
    EXPECT_EQ(squad.addMember(c.null ? nullptr : unit), c.joins);
    EXPECT_EQ(squad.getMemberCount(), c.joins ? 2 : 1);
    // A refused unit keeps the squad it had. In the null case the unit is made but never passed,
    // so it stays without one.
    EXPECT_EQ(unit->squad, c.joins ? &squad : (c.alreadyInSquad ? &other : nullptr));
}

INSTANTIATE_TEST_SUITE_P(Cases, SquadJoinTest,
    ::testing::Values(JoinCase { "sameSide", 1, 1, false, false, true },
        JoinCase { "otherTeam", 2, 1, false, false, false }, JoinCase { "otherPlayer", 1, 3, false, false, false },
        JoinCase { "inAnotherSquad", 1, 1, true, false, false }, JoinCase { "none", 1, 1, false, true, false }),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Unit a is a member before the selection changes and b joins after it, so both ways of receiving
// the flag are tested.
TEST_F(SquadTest, MembersTakeTheSquadsSelectionWhenTheyJoinAndWhenItChanges)
{
    makeTerrain(4, 3, 4);
    Squad squad;
    NotingUnit* a = unitAt(1, 0, 0);
    squad.addMember(a);
    squad.setSelected(true);
    NotingUnit* b = unitAt(1, 1, 0);
    squad.addMember(b);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    squad.setSelected(false);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
}

// The rank count starts at 2. Only a counted squad deleted in the playing phase lowers it to 1;
// the other cases leave it at 2.
struct LastMemberCase {
    const char* name;
    int32_t phase;
    bool counted;
    int32_t countAfter;
};

class SquadLastMemberTest : public SquadTest, public ::testing::WithParamInterface<LastMemberCase> { };

TEST_P(SquadLastMemberTest, TheLastMemberGoneEndsTheSquadWhichFreesItsRankOnlyWhilePlaying)
{
    const LastMemberCase& c = GetParam();
    makeTerrain(4, 3, 4);
    CountingCommander& commander = addCommander(1);
    commander.squadsPerRank[2] = 2;
    phase = c.phase;
    // Held by a raw pointer because the squad deletes itself once it is empty; an owning pointer
    // would delete it a second time.
    auto* squad = new Squad();
    EventCounter emptied;
    squad->addEventListener(Squad::EVENT_SQUAD_EMPTY, Functor(&emptied, &EventCounter::hear));
    squad->rank = 2;
    squad->counted = c.counted ? 1 : 0;
    NotingUnit* a = unitAt(1, 0, 0);
    NotingUnit* b = unitAt(1, 1, 0);
    squad->addMember(a);
    squad->addMember(b);
    // Deleting a unit takes it out of its squad just as removeMember does, but b still remains, so
    // the squad must not end yet.
    delete a;
    EXPECT_FALSE(squad->isDestroyed());
    squad->removeMember(b);
    // The repeated removal must do nothing: the count of 1 below shows that the empty event was
    // not sent again.
    squad->removeMember(b);
    EXPECT_EQ(b->squad, nullptr);
    EXPECT_TRUE(squad->isDestroyed());
    EXPECT_EQ(emptied.count, 1);
    // Ending the squad does not change the rank count; that happens when the pending deletions
    // destroy it.
    EXPECT_EQ(commander.squadsPerRank[2], 2);
    Object::runPendingDeletions();
    EXPECT_TRUE(squads().empty());
    EXPECT_EQ(commander.squadsPerRank[2], c.countAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, SquadLastMemberTest,
    ::testing::Values(LastMemberCase { "countedWhilePlaying", TerrainCharacter::phasePlaying, true, 1 },
        LastMemberCase { "countedWhilePreparing", 4, true, 2 }, LastMemberCase { "countedWhenOver", 7, true, 2 },
        LastMemberCase { "notCounted", TerrainCharacter::phasePlaying, false, 2 }),
    [](const ::testing::TestParamInfo<LastMemberCase>& info) { return std::string(info.param.name); });

TEST_F(SquadTest, TheFourFormsReachEveryMemberInMemberOrder)
{
    makeTerrain(4, 3, 4);
    Squad squad;
    NotingUnit* a = unitAt(1, 0, 0);
    NotingUnit* b = unitAt(1, 1, 0);
    NotingUnit* enemy = unitAt(2, 3, 3);
    squad.addMember(a);
    squad.addMember(b);
    UnitOrder order;
    order.code = 17;
    Block* block = terrain->blockAt(2, 0, 2);
    EXPECT_TRUE(squad.performAction(order));
    EXPECT_TRUE(squad.performActionOnUnit(order, enemy));
    EXPECT_TRUE(squad.performActionOnBlock(order, block));
    EXPECT_TRUE(squad.performActionOnFace(order, block->getFace(FaceIndex::plusX)));
    const int32_t ia = a->unitId;
    const int32_t ib = b->unitId;
    const int32_t bid = block->id;
    // Each form goes through all members before the next begins, with a ahead of b because it
    // joined first. The block form arrives at the hook with kind 12, and the face form arrives as
    // a block order.
    EXPECT_EQ(heard,
        (std::vector<std::string> { formatString("%d order 17", ia), formatString("%d order 17", ib),
            formatString("%d unit 17 %d", ia, enemy->unitId), formatString("%d unit 17 %d", ib, enemy->unitId),
            formatString("%d hook 17 %d 12", ia, bid), formatString("%d hook 17 %d 12", ib, bid),
            formatString("%d face 17", ia), formatString("%d face 17", ib) }));
}

TEST_F(SquadTest, AMemberLeavingWhileAnOrderIsCarriedIsSkippedAndNothingBreaks)
{
    makeTerrain(4, 3, 4);
    Squad squad;
    NotingUnit* a = unitAt(1, 0, 0);
    NotingUnit* b = unitAt(1, 1, 0);
    NotingUnit* c = unitAt(1, 2, 0);
    squad.addMember(a);
    squad.addMember(b);
    squad.addMember(c);
    // While handling the order a deletes b, the next member in line. The squad must neither call
    // the freed unit nor lose its place and miss c.
    a->victim = b;
    const int32_t ia = a->unitId;
    const int32_t ic = c->unitId;
    UnitOrder order;
    order.code = 29;
    squad.performAction(order);
    EXPECT_EQ(heard, (std::vector<std::string> { formatString("%d order 29", ia), formatString("%d order 29", ic) }));
    EXPECT_EQ(squad.getMemberCount(), 2);
}

struct SpreadCase {
    const char* name;
    int32_t code;
    int32_t targetX;
    int32_t targetZ;
    bool spreads;
};

class SquadSpreadTest : public SquadTest, public ::testing::WithParamInterface<SpreadCase> { };

// Each member in turn draws an x offset and then a z offset from -3 to 3, so six members use
// twelve draws. Orders that do not spread must draw nothing, since every extra draw would shift
// the results of all later users of the generator.
TEST_P(SquadSpreadTest, MoveAndDefendSpreadEachMemberOverTheColumnsAroundTheTargetWithTwoDraws)
{
    const SpreadCase& c = GetParam();
    // A tower at (1, 1..2, 1): its column's top is at height 2.
    makeTerrain(9, 4, 9, { { 1, 1, 1 }, { 1, 2, 1 } });
    Squad squad;
    std::vector<NotingUnit*> units;
    for (int32_t i = 0; i < 6; ++i) {
        units.push_back(unitAt(1, i, 8));
        squad.addMember(units.back());
    }
    Block* target = terrain->blockAt(c.targetX, 0, c.targetZ);
    UnitOrder order;
    order.code = c.code;
    // Deliberately not the face passed below: the cases without spreading expect plusX, so the
    // squad must overwrite this value with the face it is given.
    order.face = FaceIndex::minusZ;
    const int32_t before = syncedRandomCount();
    squad.performActionOnFace(order, target->getFace(FaceIndex::plusX));
    EXPECT_EQ(syncedRandomCount() - before, c.spreads ? 12 : 0);

    // The expected cells, drawn again from the same generator state.
    resetSyncedRandomForTests();
    setSyncedRandomSeed(7);
    // Uses up the draws made before the order so that the replay starts at the same point. The
    // range passed here does not matter, only the number of calls; the seed must match the one the
    // test began with.
    for (int32_t i = 0; i < before; ++i) {
        syncedRandomInt(0, 1);
    }
    for (NotingUnit* unit : units) {
        ASSERT_EQ(unit->cells.size(), 1u);
        const std::array<int32_t, 4>& got = unit->cells[0];
        if (!c.spreads) {
            EXPECT_EQ(got, (std::array<int32_t, 4> { c.targetX, 0, c.targetZ, FaceIndex::plusX }));
            continue;
        }
        // Two separate statements fix the order of the draws, x before z; as arguments of one call
        // their order would be unspecified.
        const int32_t dx = syncedRandomInt(-3, 3);
        const int32_t dz = syncedRandomInt(-3, 3);
        // The floor is 9 by 9, so cells are held to 0..8. For the target (0, 8), offsets of -2 and
        // 3 give (-2, 11), which becomes (0, 8).
        const int32_t x = std::clamp(c.targetX + dx, 0, 8);
        const int32_t z = std::clamp(c.targetZ + dz, 0, 8);
        // From the target (3, 3), offsets of -2 and -2 lead to the tower column, where the block
        // to stand on is at height 2; other columns have only the floor at 0.
        const int32_t top = x == 1 && z == 1 ? 2 : 0;
        EXPECT_EQ(got, (std::array<int32_t, 4> { x, top, z, FaceIndex::top }));
        EXPECT_GE(got[0], 0);
        EXPECT_LE(got[0], 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SquadSpreadTest,
    ::testing::Values(SpreadCase { "moveInTheMiddle", 28, 3, 3, true }, SpreadCase { "defend", 27, 2, 2, true },
        SpreadCase { "moveAtTheEdgeClamps", 28, 0, 8, true }, SpreadCase { "mainKeepsTheFace", 16, 3, 3, false },
        SpreadCase { "targetKeepsTheFace", 17, 3, 3, false }),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

TEST_F(SquadTest, AMemberWhoseSpreadColumnIsEmptyGetsTheOrdersOwnFace)
{
    // Only the centre column (1, 1) holds a block: a member sent elsewhere keeps the order's
    // own block and face; one that lands on the centre gets its top face.
    makeTerrain(3, 3, 3);
    std::vector<NotingUnit*> units;
    Squad squad;
    for (int32_t i = 0; i < 8; ++i) {
        // All eight units stand on the centre block, the only one that remains after the removals
        // below.
        units.push_back(unitAt(1, 1, 1));
        squad.addMember(units.back());
    }
    for (int32_t x = 0; x < 3; ++x) {
        for (int32_t z = 0; z < 3; ++z) {
            if (x != 1 || z != 1) {
                terrain->removeBlockAt(x, 0, z);
            }
        }
    }
    Object::runPendingDeletions();
    Block* target = terrain->blockAt(1, 0, 1);
    UnitOrder order;
    order.code = 28;
    const int32_t before = syncedRandomCount();
    squad.performActionOnFace(order, target->getFace(FaceIndex::minusX));
    resetSyncedRandomForTests();
    setSyncedRandomSeed(7);
    for (int32_t i = 0; i < before; ++i) {
        syncedRandomInt(0, 1);
    }
    int offCentre = 0;
    for (NotingUnit* unit : units) {
        ASSERT_EQ(unit->cells.size(), 1u);
        const int32_t dx = syncedRandomInt(-3, 3);
        const int32_t dz = syncedRandomInt(-3, 3);
        // The clamped cell is the centre only when both offsets are 0: an offset of 1 already
        // gives 2, and -3 is held to 0.
        const bool centre = std::clamp(1 + dx, 0, 2) == 1 && std::clamp(1 + dz, 0, 2) == 1;
        offCentre += centre ? 0 : 1;
        EXPECT_EQ(unit->cells[0], (std::array<int32_t, 4> { 1, 0, 1, centre ? FaceIndex::top : FaceIndex::minusX }));
    }
    // Without at least one member sent off the centre, the fallback to the order's own face would
    // go untested.
    EXPECT_GT(offCentre, 0);
}

TEST_F(SquadTest, TheGameResetEndsEverySquadWithoutTouchingTheRankCounts)
{
    makeTerrain(4, 3, 4);
    CountingCommander& commander = addCommander(1);
    commander.squadsPerRank[1] = 1;
    auto* squad = new Squad();
    squad->rank = 1;
    squad->counted = 1;
    NotingUnit* unit = unitAt(1, 0, 0);
    squad->addMember(unit);
    // Unlike a squad that loses its last member, this one is ended from outside while its unit
    // lives on, so the unit's link to it must be cleared.
    releaseAllSquads();
    EXPECT_EQ(unit->squad, nullptr);
    EXPECT_TRUE(squad->isDestroyed());
    Object::runPendingDeletions();
    EXPECT_TRUE(squads().empty());
    EXPECT_EQ(commander.squadsPerRank[1], 1);
    // The unit's own end later finds no squad to tell.
    delete unit;
}

TEST_F(SquadTest, AnOrderNoMemberTakesIsLogged)
{
    Log::setLogToFile(false);
    makeTerrain(4, 3, 4);
    Squad squad(21);
    // A plain unit is needed here, because the noting units report every order as taken and the
    // message would never be logged.
    auto* plain = new TerrainNPC(terrain.get(), 1);
    plain->team = 1;
    squad.addMember(plain);
    UnitOrder order;
    order.code = 99;
    order.player = 1;
    squad.performAction(order);
    EXPECT_NE(Log::text().find("Squad::performAction - order 99 of player 1 taken by no member of squad 21"),
        std::string::npos);
}

} // namespace
