/*
 * Checks where the action controller sends what it is given: the records of a turn and the
 * messages of the lobby. The receivers are replaced by hooks and fakes that write each call as a
 * line into one shared list, and a test compares that list and the result with what it expects.
 * The dispatch tests build a small battle and pass records to applyAction, while the lobby tests
 * store three players' set-ups and pass messages to onGameMessage. Hooks, commanders, set-ups and
 * the list outlive a test, so each fixture resets them before installing its own.
 */
#include "game/multiplayer/KMGameActionController.h"

#include "ChatTestSupport.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The calls the receivers heard, one line each.
std::vector<std::string>& heard()
{
    // One list for the whole process, made at the first call. It keeps its lines from test to
    // test, so both fixtures clear it in SetUp.
    static std::vector<std::string> lines;
    return lines;
}

// Implements the interface and does not derive from TerrainCharacter. The unit hooks accept it as
// it is, but a squad order, which takes a TerrainCharacter, gets null for it.
class FakeUnit : public ITerrainCharacter {
public:
    explicit FakeUnit(int32_t unitId)
        : unitId(unitId)
    {
    }
    int32_t characterId() const override { return unitId; }
    int32_t characterTeam() const override { return 1; }
    // A dead unit can still be found by its number, so the controller has to ask this before using
    // it as subject or object.
    bool isAlive() const override { return alive; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { -1.0f, -1.0f, -1.0f }; }
    int32_t getAttachedFaceIndex() const override { return -1; }
    int32_t movementMode() const override { return MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    int32_t unitId;
    bool alive = true;
};

// A terrain without a grid that answers cells and characters from the test's tables.
class TableTerrain : public Terrain {
public:
    // With a size of 0 in every direction the base holds no cells, so whatever the controller
    // finds comes from the two tables below.
    TableTerrain()
        : Terrain(0, 0, 0)
    {
    }
    // The lookup goes by cell and does not look at the id. It can return a block that has replaced
    // the one a record means, and comparing the ids is left to the caller. An empty cell gives
    // null.
    Block* blockAt(int32_t x, int32_t y, int32_t z) const override
    {
        const auto found = cellBlocks.find({ x, y, z });
        return found != cellBlocks.end() ? found->second : nullptr;
    }
    ITerrainCharacter* findCharacterById(int32_t unitId) const override
    {
        const auto found = units.find(unitId);
        return found != units.end() ? found->second : nullptr;
    }
    std::map<std::tuple<int32_t, int32_t, int32_t>, Block*> cellBlocks;
    std::map<int32_t, ITerrainCharacter*> units;
};

// These overloads give each kind of receiver its text in the heard lines. They have to stand above
// the recorder templates, because an unqualified call in a template sees the overloads declared
// before it; a new one added further down would not be found that way.
std::string name(const Block& block)
{
    return "block " + std::to_string(block.id);
}
std::string name(const ITerrainCharacter& unit)
{
    return "unit " + std::to_string(unit.characterId());
}
std::string name(const BlockFace& face)
{
    // Names the face by its block and its index, so face 2 of block 9 is "face 9.2". The face must
    // belong to a block, since the pointer is followed unchecked.
    return "face " + std::to_string(face.block->id) + "." + std::to_string(face.index);
}
std::string name(const PlayerCommander& commander)
{
    return "commander " + std::to_string(commander.playerNumber);
}
std::string name(const Squad& squad)
{
    return "squad " + std::to_string(squad.squadId);
}

// A squad that records the orders the controller hands it (squads take their records
// directly, not through hooks). A unit object that is not a character of the units' class
// (the fake units here) reaches it as none.
class RecordingSquad : public Squad {
public:
    using Squad::Squad;
    bool performAction(const UnitOrder& order) override { return note("performAction", order, ""); }
    bool performActionOnUnit(const UnitOrder& order, TerrainCharacter* unit) override
    {
        // The null check is needed because the fake units arrive here as null. The line then ends
        // in "none", which is what the case of a squad acting on a unit expects.
        return note("performActionOnUnit", order, unit != nullptr ? "unit " + std::to_string(unit->unitId) : "none");
    }
    bool performActionOnBlock(const UnitOrder& order, Block* block) override
    {
        return note("performActionOnBlock", order, name(*block));
    }
    bool performActionOnFace(const UnitOrder& order, BlockFace* face) override
    {
        return note("performActionOnFace", order, name(*face));
    }

private:
    bool note(const char* operation, const UnitOrder& order, const std::string& object)
    {
        // An empty object adds nothing, not even a space, so the lines are exactly "squad 4
        // performAction" or "squad 4 performActionOnBlock block 9".
        heard().push_back(name(*this) + " " + operation + (object.empty() ? "" : " " + object));
        // Kept as a copy, since the order is handed over by reference and the test reads it after
        // applyAction has returned.
        lastOrder = order;
        // Reports the order as carried out, which makes applyAction answer 1 for a squad's record.
        return true;
    }

public:
    UnitOrder lastOrder;
};

// Records "<subject> <operation>[ <object>]".
template <typename Subject> auto plainRecorder(const char* operation)
{
    // Captures the pointer, not the text. The operations are string literals, so it stays valid
    // for as long as the hook is installed.
    return [operation](Subject& subject, const ActionRecord&) { heard().push_back(name(subject) + " " + operation); };
}
template <typename Subject, typename Object> auto objectRecorder(const char* operation)
{
    return [operation](Subject& subject, const ActionRecord&, Object& object) {
        heard().push_back(name(subject) + " " + operation + " " + name(object));
    };
}

void installRecordingReceivers()
{
    // Every receiver the dispatch uses is set here except characterHandleOrderHook. That one is
    // left unset so that its neutral answer can be tested; setting it here would change the case
    // of a unit acting on a whole block.
    ActionControllerHooks& h = actionControllerHooks();
    // Without this answer the controller would carry out nothing, and all the tables would stay
    // silent.
    h.controlsExist = [] { return true; };
    h.blockPerformAction = plainRecorder<Block>("performAction");
    h.blockPerformActionOnBlock = objectRecorder<Block, Block>("performActionOnBlock");
    h.blockPerformActionOnUnit = objectRecorder<Block, ITerrainCharacter>("performActionOnUnit");
    h.blockPerformActionOnFace = objectRecorder<Block, BlockFace>("performActionOnFace");
    h.commanderPerformAction = plainRecorder<PlayerCommander>("performAction");
    h.commanderPerformActionOnBlock = objectRecorder<PlayerCommander, Block>("performActionOnBlock");
    h.commanderPerformActionOnUnit = objectRecorder<PlayerCommander, ITerrainCharacter>("performActionOnUnit");
    h.commanderPerformActionOnFace = objectRecorder<PlayerCommander, BlockFace>("performActionOnFace");
    h.characterHandleOrder = plainRecorder<ITerrainCharacter>("handleOrder");
    h.characterHandleUnitOrder = objectRecorder<ITerrainCharacter, ITerrainCharacter>("handleUnitOrder");
    h.characterHandleBlockOrder = objectRecorder<ITerrainCharacter, BlockFace>("handleBlockOrder");
    h.controlsOnPlayerActionApplied
        = [](const ActionRecord& record) { heard().push_back("controls " + std::to_string(record.actionType)); };
    h.environmentShowPing = [](Environment&, const ActionRecord& record) {
        heard().push_back("ping " + std::to_string(record.actionType));
    };
}

// The battle of the dispatch cases: blocks 7 at (1, 2, 3) and 9 at (4, 5, 6), a replaced
// cell (8, 8, 8) whose block is 11, a removed block 12 at (2, 2, 2) and a dead one 13 at
// (3, 3, 3); units 5 and 6 and dead unit 8; squad 4; the commander of player 2.
class DispatchTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The list is emptied first, then the hooks are reset and set anew, so no receiver left by
        // an earlier test can write into this test's lines.
        heard().clear();
        resetActionControllerHooksForTests();
        installRecordingReceivers();
        // While this object exists the controller has a battle scene. Destroying it, as one test
        // does, is enough for every record to be refused.
        environment = std::make_unique<Environment>();
        environment->terrain = &terrain;
        place(blockA, 7, 1, 2, 3);
        place(blockB, 9, 4, 5, 6);
        place(replaced, 11, 8, 8, 8);
        place(removed, 12, 2, 2, 2);
        // The removed block and the dead one stay in the cell table with matching ids. The lookup
        // therefore succeeds, and the controller can refuse them by their flags alone.
        removed.removed = 1;
        place(dead, 13, 3, 3, 3);
        dead.dead = true;
        terrain.units[5] = &unit5;
        terrain.units[6] = &unit6;
        terrain.units[8] = &deadUnit;
        deadUnit.alive = false;
        // The list holds a pointer to a member of the fixture, so TearDown has to reset the
        // commanders before the fixture is destroyed.
        commanders().push_back(&commander);
    }
    void TearDown() override
    {
        // The environment points at the fixture's terrain and goes first, while that terrain still
        // exists.
        environment.reset();
        resetCommandersForTests();
        resetActionControllerHooksForTests();
        ControllerTest::TearDown();
    }
    void place(Block& block, int32_t id, int32_t x, int32_t y, int32_t z)
    {
        block.id = id;
        terrain.cellBlocks[{ x, y, z }] = &block;
    }

    TableTerrain terrain;
    Block blockA { nullptr, 0 };
    Block blockB { nullptr, 0 };
    Block replaced { nullptr, 0 };
    Block removed { nullptr, 0 };
    Block dead { nullptr, 0 };
    FakeUnit unit5 { 5 };
    FakeUnit unit6 { 6 };
    FakeUnit deadUnit { 8 };
    // No test puts this squad into a list: constructing it is enough for the controller to find it
    // by its number 4.
    RecordingSquad squad { 4 };
    PlayerCommander commander { 2 };
    std::unique_ptr<Environment> environment;
    KMGameActionController controller;
};

// One side of a record, as subject or object. The cell matters for blocks and faces; units, squads
// and players are found by their id and leave it at zero.
struct Target {
    uint8_t kind;
    int32_t id;
    std::array<uint8_t, 3> cell;
};

constexpr Target NO_OBJECT { ActionKind::none, -1, { 0, 0, 0 } };
constexpr Target BLOCK_B { ActionKind::block, 9, { 4, 5, 6 } };
constexpr Target UNIT_6 { ActionKind::unit, 6, { 0, 0, 0 } };
// A face is named by the kind itself: the first face's kind plus the index, here 2, which gives
// "face 9.2". The next constant uses the plain face kind, which carries no index and so names no
// face.
constexpr Target FACE_B2 { ActionKind::firstFace + 2, 9, { 4, 5, 6 } };
constexpr Target BARE_FACE_KIND { ActionKind::face, 9, { 4, 5, 6 } };
// Id 9 does exist, but at (4, 5, 6). The cell named here is empty, so the record finds nothing:
// blocks are looked up by cell, not by id.
constexpr Target MISSING_BLOCK { ActionKind::block, 9, { 0, 0, 1 } };
constexpr Target MISSING_UNIT { ActionKind::unit, 77, { 0, 0, 0 } };
constexpr Target DEAD_UNIT { ActionKind::unit, 8, { 0, 0, 0 } };
constexpr Target BLOCK_A { ActionKind::block, 7, { 1, 2, 3 } };
constexpr Target FACE_A0 { ActionKind::firstFace, 7, { 1, 2, 3 } };
// The cell holds block 11 while the record asks for 10. The order was meant for a block that is no
// longer there, and its successor must not take it.
constexpr Target REPLACED { ActionKind::block, 10, { 8, 8, 8 } };
constexpr Target REMOVED { ActionKind::block, 12, { 2, 2, 2 } };
constexpr Target DEAD_BLOCK { ActionKind::block, 13, { 3, 3, 3 } };
constexpr Target SQUAD_4 { ActionKind::squad, 4, { 0, 0, 0 } };
constexpr Target MISSING_SQUAD { ActionKind::squad, 40, { 0, 0, 0 } };
constexpr Target UNIT_5 { ActionKind::unit, 5, { 0, 0, 0 } };
constexpr Target PLAYER_2 { ActionKind::player, 2, { 0, 0, 0 } };
constexpr Target PLAYER_3 { ActionKind::player, 3, { 0, 0, 0 } };

ActionRecord recordOf(const Target& subject, const Target& object, uint8_t actionType = 30)
{
    // The record belongs to turn 0 and player 2, whatever its subject is. The kinds, ids and cells
    // are then overwritten, so the issuing player and the subject can be varied independently.
    ActionRecord record = ActionRecord::forPlayer(0, 2, actionType, { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f });
    record.subjectKind = subject.kind;
    record.subjectId = subject.id;
    record.subjectX = subject.cell[0];
    record.subjectY = subject.cell[1];
    record.subjectZ = subject.cell[2];
    record.objectKind = object.kind;
    record.objectId = object.id;
    record.objectX = object.cell[0];
    record.objectY = object.cell[1];
    record.objectZ = object.cell[2];
    return record;
}

// The result is 1 for a record that was carried out or shown and 0 for one that was dropped. The
// heard lines are compared whole and in order, so an extra call fails as surely as a missing one.
struct DispatchCase {
    const char* name;
    Target subject;
    Target object;
    std::vector<std::string> heard;
    int32_t result;
};

class DispatchTableTest : public DispatchTest, public ::testing::WithParamInterface<DispatchCase> { };

TEST_P(DispatchTableTest, ARecordReachesTheReceiverOfItsSubjectAndObjectKindOrNone)
{
    const DispatchCase& c = GetParam();
    EXPECT_EQ(controller.applyAction(recordOf(c.subject, c.object)), c.result);
    EXPECT_EQ(heard(), c.heard);
}

using Lines = std::vector<std::string>;
// What every record of a player adds, whether or not its commander takes it. The 30 is the default
// action type of recordOf.
const Lines PLAYER_SHOWN { "controls 30", "ping 30" };

Lines withShown(Lines lines)
{
    // Added at the end because the commander hears the record before the controls and the ping do:
    // "commander 2 performAction", "controls 30", "ping 30".
    lines.insert(lines.end(), PLAYER_SHOWN.begin(), PLAYER_SHOWN.end());
    return lines;
}

// Three rules stand out in the table. A face as subject stands for its block, so FACE_A0 is heard
// as block 7. An object that is named but not found drops the record of a block, squad or unit,
// instead of running it without the object. A player's record differs: with a missing block, or
// with no commander at all, it is still shown and still gives 1. The names become part of the test
// names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DispatchTableTest,
    ::testing::Values(DispatchCase { "blockAlone", BLOCK_A, NO_OBJECT, { "block 7 performAction" }, 1 },
        DispatchCase { "blockOnBlock", BLOCK_A, BLOCK_B, { "block 7 performActionOnBlock block 9" }, 1 },
        DispatchCase { "blockOnUnit", BLOCK_A, UNIT_6, { "block 7 performActionOnUnit unit 6" }, 1 },
        DispatchCase { "blockOnFace", BLOCK_A, FACE_B2, { "block 7 performActionOnFace face 9.2" }, 1 },
        DispatchCase { "faceSubjectIsItsBlock", FACE_A0, BLOCK_B, { "block 7 performActionOnBlock block 9" }, 1 },
        DispatchCase { "bareFaceKindNamesNoFace", BLOCK_A, BARE_FACE_KIND, {}, 0 },
        DispatchCase { "blockOnMissingBlock", BLOCK_A, MISSING_BLOCK, {}, 0 },
        DispatchCase { "blockOnMissingUnit", BLOCK_A, MISSING_UNIT, {}, 0 },
        DispatchCase { "blockOnDeadUnit", BLOCK_A, DEAD_UNIT, {}, 0 },
        DispatchCase { "replacedBlock", REPLACED, NO_OBJECT, {}, 0 },
        DispatchCase { "removedBlock", REMOVED, NO_OBJECT, {}, 0 },
        DispatchCase { "deadBlock", DEAD_BLOCK, NO_OBJECT, {}, 0 },
        DispatchCase { "blockOnRemovedBlock", BLOCK_A, REMOVED, {}, 0 },
        DispatchCase { "squadAlone", SQUAD_4, NO_OBJECT, { "squad 4 performAction" }, 1 },
        DispatchCase { "squadOnBlock", SQUAD_4, BLOCK_B, { "squad 4 performActionOnBlock block 9" }, 1 },
        DispatchCase { "squadOnUnit", SQUAD_4, UNIT_6, { "squad 4 performActionOnUnit none" }, 1 },
        DispatchCase { "squadOnMissingUnit", SQUAD_4, MISSING_UNIT, {}, 0 },
        DispatchCase { "squadOnMissingBlock", SQUAD_4, MISSING_BLOCK, {}, 0 },
        DispatchCase { "squadOnFace", SQUAD_4, FACE_B2, { "squad 4 performActionOnFace face 9.2" }, 1 },
        DispatchCase { "missingSquad", MISSING_SQUAD, NO_OBJECT, {}, 0 },
        DispatchCase { "unitAlone", UNIT_5, NO_OBJECT, { "unit 5 handleOrder" }, 1 },
        DispatchCase { "unitOnUnit", UNIT_5, UNIT_6, { "unit 5 handleUnitOrder unit 6" }, 1 },
        DispatchCase { "unitOnFace", UNIT_5, FACE_B2, { "unit 5 handleBlockOrder face 9.2" }, 1 },
        DispatchCase { "unitOnWholeBlockIsDropped", UNIT_5, BLOCK_B, {}, 0 },
        DispatchCase { "deadUnit", DEAD_UNIT, NO_OBJECT, {}, 0 },
        DispatchCase { "playerAlone", PLAYER_2, NO_OBJECT, withShown({ "commander 2 performAction" }), 1 },
        DispatchCase {
            "playerOnBlock", PLAYER_2, BLOCK_B, withShown({ "commander 2 performActionOnBlock block 9" }), 1 },
        DispatchCase { "playerOnUnit", PLAYER_2, UNIT_6, withShown({ "commander 2 performActionOnUnit unit 6" }), 1 },
        DispatchCase {
            "playerOnFace", PLAYER_2, FACE_B2, withShown({ "commander 2 performActionOnFace face 9.2" }), 1 },
        DispatchCase { "playerOnMissingBlock", PLAYER_2, MISSING_BLOCK, PLAYER_SHOWN, 1 },
        DispatchCase { "playerWithoutCommanderIsStillShown", PLAYER_3, NO_OBJECT, PLAYER_SHOWN, 1 },
        DispatchCase { "departure", Target { ActionKind::none, 2, { 0, 0, 0 } }, NO_OBJECT, {}, 0 },
        DispatchCase { "unknownKind", Target { 3, 2, { 0, 0, 0 } }, NO_OBJECT, {}, 0 }),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, AUnitsOrderOnAWholeBlockGoesToTheOrderHookWhoseNeutralAnswerDropsIt)
{
    const ActionRecord record = recordOf(UNIT_5, BLOCK_B);
    // Unset, the hook answers "not handled": nothing else hears the record.
    EXPECT_EQ(controller.applyAction(record), 0);
    EXPECT_TRUE(heard().empty());

    // The hook is called, as the heard line shows, but its false counts as "not handled", so the
    // result stays 0. What the hook returns decides, not whether it is set.
    actionControllerHooks().characterHandleOrderHook = [](ITerrainCharacter& unit, const ActionRecord&, Block& block) {
        heard().push_back(name(unit) + " handleOrderHook " + name(block));
        return false;
    };
    EXPECT_EQ(controller.applyAction(record), 0);
    EXPECT_EQ(heard(), Lines { "unit 5 handleOrderHook block 9" });
}

TEST_F(DispatchTest, NothingIsCarriedOutWithoutTheBattleSceneOrTheControls)
{
    const ActionRecord record = recordOf(PLAYER_2, NO_OBJECT);
    actionControllerHooks().controlsExist = [] { return false; };
    EXPECT_EQ(controller.applyAction(record), 0);
    // An unset hook counts the same as one that answers false: no controls, nothing carried out.
    actionControllerHooks().controlsExist = nullptr;
    EXPECT_EQ(controller.applyAction(record), 0);
    // Brings the controls back, so that in the last check the missing environment alone is the
    // reason for the refusal.
    installRecordingReceivers();
    environment.reset();
    EXPECT_EQ(controller.applyAction(record), 0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(DispatchTest, WithoutATerrainNoBlockSquadOrUnitIsFoundButAPlayersRecordIsShown)
{
    environment->terrain = nullptr;
    EXPECT_EQ(controller.applyAction(recordOf(BLOCK_A, NO_OBJECT)), 0);
    EXPECT_EQ(controller.applyAction(recordOf(SQUAD_4, NO_OBJECT)), 0);
    EXPECT_EQ(controller.applyAction(recordOf(UNIT_5, NO_OBJECT)), 0);
    // Neither the block nor anything else can be found without a terrain, so the commander hears
    // nothing. The record is still shown to the controls and as a ping, and that gives the 1.
    EXPECT_EQ(controller.applyAction(recordOf(PLAYER_2, BLOCK_B)), 1);
    EXPECT_EQ(heard(), PLAYER_SHOWN);
}

TEST_F(DispatchTest, ADestroyedSquadOrCommanderTakesNoRecord)
{
    // Destroyed with deferral: still listed until the deletions at the end of the turn.
    auto* goneSquad = new Squad(14);
    // The destroyed squad stays listed for now, so finding it by number is not enough: the
    // controller has to notice that it is destroyed.
    goneSquad->destroy(true);
    auto* goneCommander = new PlayerCommander(5);
    commanders().push_back(goneCommander);
    goneCommander->destroy(true);
    EXPECT_EQ(controller.applyAction(recordOf(Target { ActionKind::squad, 14, { 0, 0, 0 } }, NO_OBJECT)), 0);
    // The result is 1 because a player's record is shown in any case. That the commander took
    // nothing can be seen in the heard lines alone.
    EXPECT_EQ(controller.applyAction(recordOf(Target { ActionKind::player, 5, { 0, 0, 0 } }, NO_OBJECT)), 1);
    EXPECT_EQ(heard(), PLAYER_SHOWN);
    // Taken out of the list before the deletions run, otherwise the list would keep a pointer to a
    // deleted commander until TearDown.
    std::erase(commanders(), goneCommander);
    Object::runPendingDeletions();
}

// In the editor the only commander is the local one, numbered -1, while the turn queue stamps
// every record with the device's player number (1 offline): the record still reaches that
// commander. Outside the editor no commander of number 1 takes it.
TEST_F(DispatchTest, InTheEditorAPlayersRecordReachesTheLocalCommanderNumberedMinusOne)
{
    auto* editorCommander = new PlayerCommander(-1);
    setLocalCommander(editorCommander);
    // Replaces the fixture's commander of player 2, so the local one, numbered -1, is the only
    // commander there is, as in the editor.
    commanders() = { editorCommander };
    const ActionRecord stamped = recordOf(Target { ActionKind::player, 1, { 0, 0, 0 } }, NO_OBJECT);
    // The same record is applied first outside the editor. Number 1 matches no commander there and
    // the record is merely shown, which proves that the game type makes the difference below.
    storeGameType(GAME_TYPE_SANDBOX);
    EXPECT_EQ(controller.applyAction(stamped), 1);
    EXPECT_EQ(heard(), PLAYER_SHOWN);
    heard().clear();
    storeGameType(GAME_TYPE_EDITOR);
    EXPECT_EQ(controller.applyAction(stamped), 1);
    // The game type is global, so it is put back before the test ends; otherwise tests run later
    // could still follow the editor's rule.
    storeGameType(GAME_TYPE_NONE);
    EXPECT_EQ(heard(), withShown({ "commander -1 performAction" }));
}

TEST_F(DispatchTest, ASquadRecordReachesTheSquadAsTheOrderItCarries)
{
    ActionRecord record = recordOf(SQUAD_4, FACE_B2, 28);
    // The parameters become whole numbers by cutting off the fraction, towards zero: 1.9 gives 1
    // and -2.7 gives -2, where rounding down would give -3. The order has four arguments, so the
    // fifth parameter is not part of it.
    record.params = { 1.9f, -2.7f, 3.0f, 4.0f, 5.0f };
    EXPECT_EQ(controller.applyAction(record), 1);
    EXPECT_EQ(squad.lastOrder.code, 28);
    EXPECT_EQ(squad.lastOrder.player, 2);
    // The index comes from the object's kind, which is the first face's kind plus 2. With no
    // object the face is -1, as the last check shows.
    EXPECT_EQ(squad.lastOrder.face, 2);
    EXPECT_EQ(squad.lastOrder.args, (std::array<int32_t, 4> { 1, -2, 3, 4 }));
    EXPECT_EQ(unitOrderOf(recordOf(SQUAD_4, NO_OBJECT)).face, -1);
}

TEST_F(DispatchTest, AGoneSquadOrUnitIsLoggedAndChangesNothing)
{
    EXPECT_EQ(controller.applyAction(recordOf(MISSING_SQUAD, NO_OBJECT)), 0);
    EXPECT_EQ(controller.applyAction(recordOf(MISSING_UNIT, NO_OBJECT)), 0);
    EXPECT_TRUE(heard().empty());
    EXPECT_NE(Log::text().find("KMGameActionController::applyAction - action 30 of player 2 names squad 40, which is "
                               "gone: dropped"),
        std::string::npos);
    EXPECT_NE(Log::text().find("KMGameActionController::applyAction - action 30 of player 2 names unit 77, which is "
                               "gone: dropped"),
        std::string::npos);
}

TEST_F(DispatchTest, ARecordWithAParameterThatIsNotFiniteIsDroppedWithALogLine)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity() };
    // Every slot is tried with every value and every kind of subject, 5 * 3 * 4 = 60 records. The
    // fifth slot counts too, although a squad's order does not carry it. Converting such a float
    // to an integer is undefined in C++, so the record has to be dropped before any receiver is
    // chosen.
    for (std::size_t slot = 0; slot < 5; ++slot) {
        for (const float value : bad) {
            for (const Target& subject : { BLOCK_A, SQUAD_4, UNIT_5, PLAYER_2 }) {
                ActionRecord record = recordOf(subject, NO_OBJECT);
                record.params[slot] = value;
                // Even the player's record gives 0 here and is not shown, unlike one whose object
                // or commander is missing.
                EXPECT_EQ(controller.applyAction(record), 0);
            }
        }
    }
    EXPECT_TRUE(heard().empty());
    EXPECT_NE(Log::text().find("KMGameActionController::applyAction - action 30 of player 2 for turn 0 has a "
                               "parameter that is not finite: dropped"),
        std::string::npos);
}

// A whole set-up of that player with level 9 and hero 44.
std::vector<uint8_t> setupOf(int32_t player)
{
    // Starts from the same placeholder the lobby stores, whose level is 1. A level of 9 found
    // later therefore proves that this set-up was stored, and a level of 1 that it was not.
    MatchPlayerSetup setup = MatchPlayerSetup::placeholder(player, true);
    setup.setInt32At(MatchPlayerSetup::levelOffset, 9);
    setup.setInt32At(MatchPlayerSetup::heroOffset, 44);
    return std::vector<uint8_t>(setup.bytes.begin(), setup.bytes.end());
}

// The lobby of the set-up cases: the local player 1 and the remote players 2 and 7 (numbers
// are keys, not positions), each with its placeholder record.
class LobbyTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        heard().clear();
        resetActionControllerHooksForTests();
        // The stored set-ups are global, so they are emptied before the three placeholders are
        // added.
        resetMatchPlayerSetupsForTests();
        network.localPlayer = 1;
        network.addRemote(2);
        network.addRemote(7);
        addMatchPlayerSetup(MatchPlayerSetup::placeholder(1, true));
        addMatchPlayerSetup(MatchPlayerSetup::placeholder(2, false));
        addMatchPlayerSetup(MatchPlayerSetup::placeholder(7, false));
        ActionControllerHooks& h = actionControllerHooks();
        // The hooks read the fixture's fields when they are called, so a test can choose the
        // screen after SetUp. They hold a pointer to the fixture, and TearDown must reset them
        // before it is gone.
        h.currentScreenId = [this] { return screenId; };
        h.currentScreenClassName = [this] { return screenClass; };
        h.equipScreenOnPlayerStarted = [](int32_t player) { heard().push_back("started " + std::to_string(player)); };
        h.equipScreenRefreshPlayers = [] { heard().push_back("refreshPlayers"); };
        h.mapVoteScreenRefreshVotes = [] { heard().push_back("refreshVotes"); };
    }
    void TearDown() override
    {
        resetMatchPlayerSetupsForTests();
        resetActionControllerHooksForTests();
        ControllerTest::TearDown();
    }
    static int32_t levelOf(int32_t player)
    {
        // Follows the pointer unchecked, so it may be asked for players with a stored record, here
        // 1, 2 and 7. The cases about the unknown players 5 and -1 check the others' levels
        // instead.
        return findMatchPlayerSetup(player)->int32At(MatchPlayerSetup::levelOffset);
    }

    int32_t screenId = CorvaneApplication::NO_SCREEN;
    std::string screenClass;
    KMGameActionController controller;
};

struct SetupCase {
    const char* name;
    int32_t sender;
    // The bytes after the message header. The player number inside them can differ from the
    // sender, and several cases depend on that.
    std::vector<uint8_t> body;
    // The level each player's stored record has afterwards, and the log line (empty: none).
    std::map<int32_t, int32_t> levels;
    std::string logged;
};

class SetupTableTest : public LobbyTest, public ::testing::WithParamInterface<SetupCase> { };

TEST_P(SetupTableTest, OnlyAWholeSetUpOfItsOwnSenderAndAKnownPlayerIsStored)
{
    const SetupCase& c = GetParam();
    controller.onGameMessage(c.sender, KMGameActionController::SETUP_MESSAGE_CODE, c.body);
    for (const auto& [player, level] : c.levels) {
        EXPECT_EQ(levelOf(player), level) << "player " << player;
    }
    if (c.logged.empty()) {
        // An accepted message must log nothing at all from onGameMessage, so the search is for the
        // function's name and not for one particular line.
        EXPECT_EQ(Log::text().find("KMGameActionController::onGameMessage"), std::string::npos);
    } else {
        EXPECT_NE(Log::text().find(c.logged), std::string::npos) << Log::text();
    }
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, std::size_t size)
{
    // Cuts the end off when the size is smaller; a larger size would fill up with zero bytes.
    bytes.resize(size);
    return bytes;
}

// A set-up is stored if its sender is a known player, it names that same sender, and at least 492
// bytes are there. Player 2 sending the set-up of 7 or of the local player 1 is ignored, so nobody
// can change another's record. 491 bytes are one too few and change nothing, while 495 are
// accepted and the last three left unread. The case with player 7 shows that the number is used as
// a key: there are just three records, so as a position 7 would lie outside them.
INSTANTIATE_TEST_SUITE_P(SetUps, SetupTableTest,
    ::testing::Values(SetupCase { "own", 2, setupOf(2), { { 1, 1 }, { 2, 9 }, { 7, 1 } }, "" },
        SetupCase { "byNumberNotPosition", 7, setupOf(7), { { 2, 1 }, { 7, 9 } }, "" },
        SetupCase { "namingAnotherPlayer", 2, setupOf(7), { { 2, 1 }, { 7, 1 } },
            "KMGameActionController::onGameMessage - message 3451 from player 2 names player 7: ignored" },
        SetupCase { "namingTheLocalPlayer", 2, setupOf(1), { { 1, 1 }, { 2, 1 } },
            "message 3451 from player 2 names player 1: ignored" },
        SetupCase { "unknownPlayer", 5, setupOf(5), { { 2, 1 }, { 7, 1 } },
            "KMGameActionController::onGameMessage - message 3451 from unknown player 5: ignored" },
        SetupCase { "negativeNumber", -1, setupOf(-1), { { 1, 1 } }, "message 3451 from unknown player -1: ignored" },
        SetupCase { "oneByteShort", 2, cut(setupOf(2), 491), { { 2, 1 } },
            "KMGameActionController::onGameMessage - message 3451 from player 2 has 491 of 492 set-up bytes: "
            "ignored" },
        SetupCase { "empty", 2, {}, { { 2, 1 } }, "message 3451 from player 2 has 0 of 492 set-up bytes" },
        SetupCase { "longerIsReadToItsSize", 2, joined(setupOf(2), { 1, 2, 3 }), { { 2, 9 } }, "" }),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, ReadyMarksThePlayerInTheReadyTableAndTheOtherCodesDoNot)
{
    controller.onGameMessage(2, KMGameActionController::SETUP_MESSAGE_CODE, setupOf(2));
    controller.onGameMessage(2, KMGameActionController::EQUIPPED_MESSAGE_CODE, setupOf(2));
    // Both messages were valid and stored player 2's set-up, yet neither may mark the player as
    // ready.
    EXPECT_TRUE(lobbyFlags().empty());
    controller.onGameMessage(7, KMGameActionController::READY_MESSAGE_CODE, setupOf(7));
    EXPECT_EQ(lobbyFlags(), (std::map<int32_t, int32_t> { { 7, 1 } }));
    // A ready message carries a whole set-up as well, and it is stored together with the mark.
    EXPECT_EQ(levelOf(7), 9);
    controller.onGameMessage(2, KMGameActionController::READY_MESSAGE_CODE, setupOf(7));
    EXPECT_EQ(lobbyFlags().count(2), 0u) << "a ready naming another player is ignored";
}

// The message codes are written here as plain numbers, so a change to one of the controller's
// constants makes these cases fail.
struct ScreenCase {
    const char* name;
    int32_t screenId;
    const char* screenClass;
    int32_t code;
    std::vector<std::string> heard;
};

class ScreenTableTest : public LobbyTest, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(ScreenTableTest, TheLobbyScreenThatIsCurrentByIdAndClassNameShowsTheChange)
{
    const ScreenCase& c = GetParam();
    // Set before the message is handled, because the hooks give the controller the screen that is
    // current at that moment.
    screenId = c.screenId;
    screenClass = c.screenClass;
    controller.onGameMessage(2, c.code, setupOf(2));
    EXPECT_EQ(heard(), c.heard);
    EXPECT_EQ(levelOf(2), 9) << "the set-up is stored on every screen";
}

// The id and the class name must both fit: id 10 with "EquipScreen", or id 9 with "MapVoteScreen".
// If one of them is wrong no screen is called. On the equip screen 3453 first reports that the
// player has started and then refreshes, while the other two codes just refresh. The map vote
// screen treats all three alike.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTableTest,
    ::testing::Values(ScreenCase { "equippedOnEquip", 10, "EquipScreen", 3453, { "started 2", "refreshPlayers" } },
        ScreenCase { "setupOnEquip", 10, "EquipScreen", 3451, { "refreshPlayers" } },
        ScreenCase { "readyOnEquip", 10, "EquipScreen", 3452, { "refreshPlayers" } },
        ScreenCase { "equipIdOtherClass", 10, "MapVoteScreen", 3453, {} },
        ScreenCase { "equipClassOtherId", 11, "EquipScreen", 3453, {} },
        ScreenCase { "setupOnMapVote", 9, "MapVoteScreen", 3451, { "refreshVotes" } },
        ScreenCase { "equippedOnMapVote", 9, "MapVoteScreen", 3453, { "refreshVotes" } },
        ScreenCase { "mapVoteIdOtherClass", 9, "EquipScreen", 3452, {} },
        ScreenCase { "noScreen", CorvaneApplication::NO_SCREEN, "", 3453, {} }),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, OnlyAcceptedSetUpMessagesAreKeptForTheNextCommanderList)
{
    // Four messages that must not be kept: the first two are accepted but have another code, the
    // third comes from an unknown player, and the fourth names a player other than its sender.
    controller.onGameMessage(2, KMGameActionController::READY_MESSAGE_CODE, setupOf(2));
    controller.onGameMessage(2, KMGameActionController::EQUIPPED_MESSAGE_CODE, setupOf(2));
    controller.onGameMessage(5, KMGameActionController::SETUP_MESSAGE_CODE, setupOf(5));
    controller.onGameMessage(2, KMGameActionController::SETUP_MESSAGE_CODE, setupOf(7));
    EXPECT_TRUE(receivedLobbySetups().empty());
    controller.onGameMessage(7, KMGameActionController::SETUP_MESSAGE_CODE, setupOf(7));
    ASSERT_EQ(receivedLobbySetups().count(7), 1u);
    // The size is checked besides the entry itself, so that none of the refused messages can have
    // left something under another number.
    EXPECT_EQ(receivedLobbySetups().size(), 1u);
    EXPECT_EQ(receivedLobbySetups()[7].int32At(MatchPlayerSetup::levelOffset), 9);
}

TEST_F(LobbyTest, AnyOtherGameMessageChangesNothing)
{
    // The equip screen is made current and the bodies are valid, so the code is the one thing that
    // keeps the message from being stored and shown.
    screenId = 10;
    screenClass = "EquipScreen";
    controller.onGameMessage(2, 3454, setupOf(2));
    controller.onGameMessage(2, 6795, setupOf(2));
    EXPECT_EQ(levelOf(2), 1);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(lobbyFlags().empty());
}

TEST_F(LobbyTest, ASetUpMessageIsTheHeaderAndTheLocalSetUpFilledAfreshWithForcedReliability)
{
    // The local record still names another number: filling it gives the network's.
    findMatchPlayerSetup(-1)->setPlayerNumber(4);
    // Sent as the equip screen sends it: a reliable control message.
    struct Sender : WritingController<KMGameActionController> {
        void send(int32_t code) { writeControlMessage(code, true); }
    } probe;
    // The packet starts out as not reliable, so the check at the end can hold only if the sending
    // itself changed it.
    ASSERT_FALSE(network.packetReliable);
    probe.send(KMGameActionController::SETUP_MESSAGE_CODE);

    std::vector<uint8_t> body(MatchPlayerSetup::byteSize, 0);
    // Seven numbers of four bytes fill the first 28 bytes. The rest stays zero up to the equipment
    // ids, which are filled with 0xFF because an int32 of -1 is four such bytes.
    const std::vector<uint8_t> fields = int32Bytes({ 1, 1, 1, -1, 0, 0, -1 });
    std::copy(fields.begin(), fields.end(), body.begin());
    // Without a local commander every equipment id is -1.
    std::fill(body.begin() + MatchPlayerSetup::equipmentOffset, body.end(), uint8_t { 0xFF });
    // The header is five numbers, 20 bytes, and the last of them is the size of the body, 492.
    // With the body that makes a packet of 512 bytes.
    EXPECT_EQ(network.written(), joined(int32Bytes({ 3451, 1, 2, 1, 492 }), body));
    EXPECT_TRUE(network.packetReliable);
}

TEST_F(LobbyTest, WithoutALocalSetUpNothingIsWrittenAndALineIsLogged)
{
    // Takes away the local record added in SetUp. The check has to come before the header is
    // written, since a header without its body would reach the packet otherwise.
    resetMatchPlayerSetupsForTests();
    controller.sendControlMessage(KMGameActionController::READY_MESSAGE_CODE);
    EXPECT_TRUE(network.written().empty());
    EXPECT_NE(Log::text().find("KMGameActionController::sendControlMessage - no local set-up for message 3452"),
        std::string::npos);
}

TEST_F(LobbyTest, TheGamesControllerStillWritesChatLinesAndNothingForOtherCodes)
{
    WritingController<KMGameActionController> writer;
    writer.sendChatMessage("Hi", false);
    // The chat line keeps its own layout: four header numbers and a text body of 64, with none of
    // the set-up's bytes.
    EXPECT_EQ(network.written(), joined(int32Bytes({ 6798, 1, 0, 0 }), textBody("Hi", 64)));
    // Empties the packet, so that what is checked next can come from the unknown code alone. For
    // that code not even a header may be written.
    network.clearPacket();
    writer.sendControlMessage(1234);
    EXPECT_TRUE(network.written().empty());
}

} // namespace
