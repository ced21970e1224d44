/*
 * Checks the campaign missions 3 to 27 in two ways: what setting one up leaves on the commanders
 * and the scenario, compared with the rows in missiontables, and how the scripts then play out.
 * setUpMission begins a campaign game and returns the computer commanders in creation order, so C1
 * is element 0. Most of the play tests then call beginBattle, drive the scripts with tick or
 * single triggers, and read awake, pauseTime, runCount and state. The battle terrain hook and the
 * device type are global, so the fixture resets them after each test.
 */
#include "game/flow/MissionSetUp.h"

#include "MissionTestTables.h"
#include "ScenarioTestSupport.h"
#include "engine/platform/Device.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using missiontables::P;

// Both ends count, so a table with one row per mission has 27 - 3 + 1 = 25 rows.
constexpr int32_t FIRST_MISSION = 3;
constexpr int32_t LAST_MISSION = 27;
constexpr int32_t TRIBAL_SKIRMISH = 8;

// A character of another team standing at a cell, for the enemy-near triggers.
class Walker : public ITerrainCharacter {
public:
    Walker(int32_t team, std::array<float, 3> cell)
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
    // A test moves the character by writing here; the next getAttachedBlockCoords call returns the
    // new cell.
    std::array<float, 3> cell;
};

// Prints a float in the short form the tables use: 2.0 becomes "2" and 0.5 stays "0.5", where
// std::to_string would give "2.000000". The stream keeps six significant digits, so two values
// that differ beyond those print alike.
std::string number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

class MissionTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        Device::resetForTests();
    }
    void TearDown() override
    {
        // The hook returns the terrain that battle owns, so it is removed before that terrain is
        // destroyed.
        commanderWorld().battleTerrain = {};
        battle.reset();
        Device::resetForTests();
        ScenarioTest::TearDown();
    }
    // The mission set up in a campaign game; its computer commanders in creation order.
    std::vector<PlayerCommander*> setUpMission(int32_t id)
    {
        // Begins a new game for each mission, so a list returned by an earlier call is out of date
        // after the next one. Tests that set up several missions finish reading one before they
        // ask for another.
        campaignGame(1);
        startScenario(id);
        return computers();
    }
    static std::vector<PlayerCommander*> computers()
    {
        std::vector<PlayerCommander*> list;
        for (PlayerCommander* c : commanders()) {
            // Leaves out the players' commanders and keeps the rest in list order, which the C1,
            // C2 numbering of the tables depends on.
            if (c->isComputer != 0)
                list.push_back(c);
        }
        return list;
    }
    // Every commander as the battle starts them: those that wait for a START dormant, all released.
    static void beginBattle()
    {
        // Needs the mission's records in place, since they decide who waits for a START; call it
        // after setUpMission.
        for (PlayerCommander* c : commanders()) {
            c->applyStartConditions();
            c->held = 0;
        }
    }
    // Time triggers at the whole seconds from..to.
    static void tick(int from, int to)
    {
        // The value is the time in the battle and not a step, so a test's next call carries on
        // with the following second: tick(1, 29) and then tick(30, 30), which fires once.
        for (int t = from; t <= to; ++t)
            fireScenarioTrigger(SCRIPT_TRIGGER_TIME, static_cast<float>(t), 0.0f, 0.0f);
    }
    // The commander's armed records of the trigger, run in order, as a matching fire would (the
    // barracks triggers need a barracks in the battle, which these tests do without).
    static void runRecordsOf(PlayerCommander& c, int32_t kind, float value)
    {
        // The state is read just before each record runs, so one that an earlier record has moved
        // out of ARMED is skipped. The value must match exactly, which works for the whole numbers
        // used here.
        for (std::size_t i = 0; i < c.scriptActions.size(); ++i) {
            const ScriptAction& record = *c.scriptActions[i];
            if (record.triggerKind == kind && record.triggerValue == value && record.state == SCRIPT_STATE_ARMED)
                c.runScriptAction(i);
        }
    }
    // Counts the STARTED triggers the commanders fire.
    void countStarts()
    {
        // Wraps the installed hook: it notes the number of the commander that started and then
        // passes every trigger on, so that scripts waiting for it still run. Calling this twice
        // would note each start twice.
        auto forward = commanderWorld().fireScenarioTrigger;
        commanderWorld().fireScenarioTrigger = [this, forward](int32_t kind, float value) {
            if (kind == SCRIPT_TRIGGER_STARTED)
                starts.push_back(value);
            forward(kind, value);
        };
    }
    Terrain& useBattleTerrain(int32_t width, int32_t depth)
    {
        battle = std::make_unique<Terrain>(width, 4, depth);
        // The hook looks up battle at each call, so it would also hand out a terrain that replaces
        // this one.
        commanderWorld().battleTerrain = [this] { return battle.get(); };
        commanderWorld().characterPosition = {};
        return *battle;
    }
    // "owner: trigger value > ACTION param1..param6 / runs delay every", commanders by name.
    static std::string render(const std::string& owner, const ScriptAction& r, const std::vector<PlayerCommander*>& cs)
    {
        // Indexed by triggerKind, so the names must stand in the order of the SCRIPT_TRIGGER
        // values. A kind outside the list makes at() throw instead of reading past the end.
        static const std::array<const char*, 11> kinds { "time", "near", "hp", "started", "defeated", "destroyed",
            "died", "spawned", "unitdied", "built", "captured" };
        // Indexed by actionType in the same way; a new action needs its name at the matching
        // place.
        static const std::array<const char*, 20> actions { "START", "DIALOGUE", "PING", "MOVE_MARKER", "SCREEN_ARROW",
            "ACHIEVEMENT", "SPAWN_UNITS", "SPAWN_SQUAD", "RELEASE_SQUADS", "RESPAWN_HERO", "DEFEAT", "PAUSE", "HERO_ON",
            "HERO_OFF", "SQUADS_ON", "SQUADS_OFF", "LEVEL_UP", "ADD_MAX_TECH", "SET_REGION", "WIN" };
        std::string value = number(r.triggerValue);
        // For these four kinds the value is a player number, which depends on how many players
        // come first. It is rewritten as the commander's place in the mission, so that the tables
        // need not know the numbers.
        const bool byCommander = r.triggerKind == SCRIPT_TRIGGER_STARTED || r.triggerKind == SCRIPT_TRIGGER_DEFEATED
            || r.triggerKind == SCRIPT_TRIGGER_HERO_DIED || r.triggerKind == SCRIPT_TRIGGER_HERO_SPAWNED;
        if (byCommander) {
            // The question mark means not matched yet. If the computers are numbered 2 and 3, the
            // value 3 becomes C2, and a 5, which nobody has, is counted on from the first: 5 - 2 +
            // 1 gives C4. Without computer commanders the mark stays in the text.
            value = "?" + value;
            for (std::size_t i = 0; i < cs.size(); ++i) {
                if (static_cast<float>(cs[i]->playerNumber) == r.triggerValue)
                    value = "C" + std::to_string(i + 1);
            }
            // A record may name a commander made after it: numbered on from the last one made.
            if (value[0] == '?' && !cs.empty())
                value = "C" + number(r.triggerValue - static_cast<float>(cs.front()->playerNumber) + 1.0f);
        }
        std::string text = owner + ": " + kinds.at(static_cast<std::size_t>(r.triggerKind)) + " " + value + " > "
            + actions.at(static_cast<std::size_t>(r.actionType));
        // All six are printed whether the action uses them or not, so a stray value in an unused
        // one fails the comparison too.
        for (const float param : { r.param1, r.param2, r.param3, r.param4, r.param5, r.param6 })
            text += " " + number(param);
        return text + " / " + std::to_string(r.maxRuns) + " " + number(r.delay) + " " + number(r.repeatInterval);
    }
    // The unit types as "type rR LL [equipment]; ...". The listed equipment is what the set-up hands
    // on; the catalogue may refuse an item or let a later one replace it, so each type's items must
    // be a part of its listed ones, in their order.
    static void expectUnitTypes(const PlayerCommander& c, const std::string& listed, const std::string& where)
    {
        // The text is cut into rows at the semicolons. From a row such as " 102 r0 L1 [5,7]" the
        // head is "102 r0 L1", trimmed of spaces, and the ids are 5 and 7.
        std::vector<std::string> rows;
        std::vector<std::vector<int32_t>> items;
        std::istringstream in(listed);
        std::string row;
        while (std::getline(in, row, ';')) {
            const std::size_t open = row.find('[');
            std::string head = row.substr(0, open);
            head.erase(0, head.find_first_not_of(' '));
            head.erase(head.find_last_not_of(' ') + 1);
            rows.push_back(head);
            std::vector<int32_t> ids;
            // The ids are cut out between the brackets, so each row needs a pair; an empty pair
            // gives no ids.
            std::istringstream list(row.substr(open + 1, row.find(']') - open - 1));
            std::string id;
            while (std::getline(list, id, ','))
                ids.push_back(std::stoi(id));
            items.push_back(ids);
        }
        // A failure ends this helper but not the test that called it. It has to stop here because
        // the loop below uses the unit type's position as an index into rows and items.
        ASSERT_EQ(c.unitTypes.size(), rows.size()) << where;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const NPCUnitType& type = *c.unitTypes[k];
            EXPECT_EQ(
                std::to_string(type.id) + " r" + std::to_string(type.requiredLevel) + " L" + std::to_string(type.level),
                rows[k])
                << where;
            // Both lists are walked forward together, and the search for an item begins after the
            // last one found. Listed ids 5, 7, 9 accept the items 5, 9 but not 9, 5: after the 9
            // next is 3, the end, and the 5 is not found.
            std::size_t next = 0;
            for (const auto* item : type.equipment) {
                while (next < items[k].size() && items[k][next] != item->id)
                    ++next;
                EXPECT_LT(next, items[k].size()) << where << " type " << k << ": item " << item->id;
                ++next;
            }
        }
    }
    PlayerCommander& ownerOf(const std::vector<PlayerCommander*>& cs, int32_t who)
    {
        // P means the local player. Other values count the computer commanders from 1, so 1 is
        // cs[0], and at() throws when the mission has fewer.
        return who == P ? *getLocalCommander() : *cs.at(static_cast<std::size_t>(who - 1));
    }

    std::unique_ptr<Terrain> battle;
    // The player numbers in the order of their STARTED triggers, filled once countStarts has been
    // called.
    std::vector<float> starts;
};

TEST_F(MissionTest, EveryMissionHoldsItsRecordsInTableOrderOnTheirOwners)
{
    for (const auto& expected : missiontables::recordRows()) {
        const std::vector<PlayerCommander*> cs = setUpMission(expected.mission);
        // Gathered as C1's records, C2's and so on, with the player's last; the table must list
        // them in that order.
        std::vector<std::string> records;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            for (const auto& record : cs[i]->scriptActions)
                records.push_back(render("C" + std::to_string(i + 1), *record, cs));
        }
        for (const auto& record : getLocalCommander()->scriptActions)
            records.push_back(render("P", *record, cs));
        EXPECT_EQ(records, expected.records) << expected.mission;
        for (const PlayerCommander* c : commanders()) {
            // The rendered text leaves the chance out, so it is checked here for every commander.
            for (const auto& record : c->scriptActions)
                EXPECT_EQ(record->chance, 1.0f) << expected.mission;
        }
    }
    // The loop above follows the table, so without this a mission missing from it would go
    // unnoticed.
    EXPECT_EQ(missiontables::recordRows().size(), static_cast<std::size_t>(LAST_MISSION - FIRST_MISSION + 1));
}

struct CountCase {
    int32_t mission;
    // Counted from 1, or P for the local player, as ownerOf reads it.
    int32_t commander;
    std::size_t records;
};

TEST_F(MissionTest, TheLongestScriptsHaveAllTheirRecords)
{
    const std::vector<CountCase> cases { { 16, 2, 28 }, { 11, 2, 22 }, { 22, 2, 26 }, { 20, 1, 12 },
        // "Cave City": C1's eight and the record on C2's start.
        { 12, 1, 9 }, { 12, 3, 22 }, { 12, P, 3 }, { 5, 3, 2 }, { 15, P, 1 } };
    for (const CountCase& c : cases) {
        const std::vector<PlayerCommander*> cs = setUpMission(c.mission);
        EXPECT_EQ(ownerOf(cs, c.commander).scriptActions.size(), c.records) << c.mission << " C" << c.commander;
    }
}

TEST_F(MissionTest, EveryMissionBuildsItsCommandersAndSettingsAsTheTablesList)
{
    // "Tribal Skirmish" without the tutorial, which narrows its region.
    player->tutorialComplete = 1;
    for (int32_t id = FIRST_MISSION; id <= LAST_MISSION; ++id) {
        const std::vector<PlayerCommander*> cs = setUpMission(id);
        std::size_t expectedCount = 0;
        for (const auto& row : missiontables::commanderRows()) {
            if (row.mission != id)
                continue;
            ++expectedCount;
            // Checked before the row's number is used as an index, so that a commander the mission
            // did not build ends the test here.
            ASSERT_LE(static_cast<std::size_t>(row.commander), cs.size()) << id;
            const PlayerCommander& c = *cs[static_cast<std::size_t>(row.commander - 1)];
            const std::string where = std::to_string(id) + " C" + std::to_string(row.commander);
            EXPECT_EQ(c.team, -1) << where;
            EXPECT_EQ(c.race, row.race) << where;
            ASSERT_EQ(c.heroTypes.size(), 1u) << where;
            EXPECT_EQ(c.heroTypes.front()->id, row.heroType) << where;
            EXPECT_EQ(c.computerHeroTypeId, row.heroType) << where;
            EXPECT_EQ(c.heroLevel, row.heroLevel) << where;
            EXPECT_EQ(c.techLevel, row.techLevel) << where;
            EXPECT_EQ(c.maxTechLevel, row.maxTechLevel) << where;
            EXPECT_EQ(c.computerLevelUpPoints, row.levelUpPoints) << where;
            EXPECT_EQ(c.startBlockId, row.startBlockId) << where;
            EXPECT_EQ(c.barracksFacing, row.barracksFacing) << where;
            expectUnitTypes(c, row.unitTypes, where);
        }
        // The rows have found their commanders; this is the other direction, and fails for a
        // commander that no row lists.
        EXPECT_EQ(cs.size(), expectedCount) << id;
        // Numbers run on without gaps, which render counts on when it names a commander that is
        // not in the list.
        for (std::size_t i = 1; i < cs.size(); ++i)
            EXPECT_EQ(cs[i]->playerNumber, cs[i - 1]->playerNumber + 1) << id;
        const GameScenario& scenario = *findScenario(id);
        for (const auto& row : missiontables::settingsRows()) {
            if (row.mission != id)
                continue;
            // A newly made GameScenario has the maximum from the catalogue, untouched by any
            // set-up. A row marked CATALOGUE says that the mission leaves that value as it is.
            const int32_t catalogueMax = GameScenario(id).maxTechLevel;
            EXPECT_EQ(
                scenario.maxTechLevel, row.maxTechLevel == missiontables::CATALOGUE ? catalogueMax : row.maxTechLevel)
                << id;
            EXPECT_EQ(scenario.regionMinX, row.regionMinX) << id;
            EXPECT_EQ(scenario.regionMaxX, row.regionMaxX) << id;
            EXPECT_EQ(getLocalCommander()->startBlockId, row.localStartBlockId) << id;
            // The scenario's maximum caps the local player as the battle starts.
            EXPECT_EQ(getLocalCommander()->maxTechLevel, scenario.maxTechLevel) << id;
        }
    }
    EXPECT_EQ(missiontables::settingsRows().size(), static_cast<std::size_t>(LAST_MISSION - FIRST_MISSION + 1));
}

// A record as the comparisons below read it: every field the set-up writes.
std::string recordText(const ScriptAction& record)
{
    // Unlike render, this keeps player numbers as they are and adds the message. Both records
    // compared come from the same set-up, so even the raw numbers must agree.
    return std::to_string(record.triggerKind) + " " + number(record.triggerValue) + " > "
        + std::to_string(record.actionType) + " " + number(record.param1) + " " + number(record.param2) + " "
        + number(record.param3) + " " + number(record.param4) + " " + number(record.param5) + " "
        + number(record.param6) + " / " + std::to_string(record.maxRuns) + " " + number(record.delay) + " "
        + number(record.repeatInterval) + " \"" + record.message + "\"";
}

// In a match of two players every peer builds the same commanders whichever player it is local
// to: both players' commanders take the mission's start block and each of P's records, and the
// computer commanders are numbered after both.
TEST_F(MissionTest, InAMatchEveryPlayersCommanderTakesThePlayersStartBlockAndRecords)
{
    // Two empty lists are equal as well, so the compared records are counted to prove that there
    // were some.
    std::size_t playerRecords = 0;
    for (int32_t id = FIRST_MISSION; id <= LAST_MISSION; ++id) {
        for (const int32_t local : { 1, 2 }) {
            const std::string where = "mission " + std::to_string(id) + ", local player " + std::to_string(local);
            campaignGame(1);
            auto* other = std::make_unique<PlayerCommander>(2, 0).release();
            other->team = getLocalCommander()->team;
            // The second player has to be listed before the set-up runs, because the set-up gives
            // the start block and records to the players it finds.
            commanders().push_back(other);
            PlayerCommander& first = *commanders()[0];
            if (local == other->playerNumber)
                setLocalCommander(other);
            ASSERT_EQ(getLocalCommander()->playerNumber, local) << where;
            // Called directly, since setUpMission would begin another campaign game and lose the
            // second player added above.
            findScenario(id)->setUp();
            int32_t startBlock = -1;
            for (const auto& row : missiontables::settingsRows()) {
                if (row.mission == id)
                    startBlock = row.localStartBlockId;
            }
            EXPECT_EQ(first.startBlockId, startBlock) << where;
            EXPECT_EQ(other->startBlockId, startBlock) << where;
            // Ends the test on different lengths, as the loop uses one index for both lists.
            ASSERT_EQ(first.scriptActions.size(), other->scriptActions.size()) << where;
            for (std::size_t i = 0; i < first.scriptActions.size(); ++i)
                EXPECT_EQ(recordText(*first.scriptActions[i]), recordText(*other->scriptActions[i])) << where;
            playerRecords += first.scriptActions.size();
            const std::vector<PlayerCommander*> cs = computers();
            ASSERT_FALSE(cs.empty()) << where;
            EXPECT_EQ(cs.front()->playerNumber, 3) << where;
            // Player 1 is made local again before the next round begins its campaign game.
            setLocalCommander(&first);
        }
    }
    EXPECT_GT(playerRecords, 0u) << "some missions give the player records";
}

TEST_F(MissionTest, SampledRowsCarryTheirParametersByTheNotation)
{
    const std::vector<PlayerCommander*> fort = setUpMission(4);
    const ScriptAction& reinforce = *fort[0]->scriptActions[4];
    EXPECT_EQ(reinforce.triggerKind, SCRIPT_TRIGGER_ENEMY_NEAR);
    EXPECT_EQ(reinforce.triggerValue, 1600.0f);
    EXPECT_EQ(reinforce.actionType, SCRIPT_ACTION_SPAWN_UNITS);
    EXPECT_EQ((std::array<float, 6> { reinforce.param1, reinforce.param2, reinforce.param3, reinforce.param4,
                  reinforce.param5, reinforce.param6 }),
        (std::array<float, 6> { 102, 27, 0, 4, 1, 3 }));
    EXPECT_EQ(reinforce.maxRuns, 6);
    EXPECT_EQ(reinforce.delay, 2.0f);
    EXPECT_EQ(reinforce.repeatInterval, 1.0f);
    EXPECT_EQ(reinforce.chance, 1.0f);

    // The first mission's commanders are not used after this line, which replaces them with those
    // of mission 27.
    const std::vector<PlayerCommander*> palace = setUpMission(27);
    const PlayerCommander& elders = *palace[2];
    // Each pair is param1 and param6 of one record. The three records follow each other from index
    // 6, with delays of 2, 3 and 4 seconds.
    const std::array<std::array<float, 2>, 3> heroes { { { 25, 70 }, { 26, 70 }, { 24, 80 } } };
    for (std::size_t k = 0; k < heroes.size(); ++k) {
        const ScriptAction& record = *elders.scriptActions[6 + k];
        EXPECT_EQ(record.triggerKind, SCRIPT_TRIGGER_BARRACKS_HP);
        EXPECT_EQ(record.triggerValue, 2000.0f);
        EXPECT_EQ(record.param1, heroes[k][0]);
        EXPECT_EQ(record.param6, heroes[k][1]);
        EXPECT_EQ(record.param5, 1.0f);
        EXPECT_EQ(record.param2, -1.0f) << "at base";
        EXPECT_EQ(record.delay, static_cast<float>(k + 2));
    }

    const std::vector<PlayerCommander*> horde = setUpMission(15);
    const auto& c1 = horde[0]->scriptActions;
    EXPECT_EQ(c1[8]->actionType, SCRIPT_ACTION_HERO_ON);
    EXPECT_EQ(c1[8]->delay, 160.0f);
    EXPECT_EQ(c1[9]->actionType, SCRIPT_ACTION_HERO_OFF);
    EXPECT_EQ(c1[9]->delay, 165.0f);
    EXPECT_EQ(c1[11]->actionType, SCRIPT_ACTION_PAUSE);
    EXPECT_EQ(c1[11]->param1, 10000.0f);
    EXPECT_EQ(c1[11]->delay, 190.0f);
    // The trigger names C1's own number, so the 190 seconds count from its own start.
    EXPECT_EQ(c1[11]->triggerValue, static_cast<float>(horde[0]->playerNumber));
    // The local player's squads wait for C1; its listed 1 is only the first parameter.
    EXPECT_EQ(getLocalCommander()->squadsEnabled, 0);
    EXPECT_EQ(getLocalCommander()->scriptActions[0]->param1, 1.0f);
}

TEST_F(MissionTest, EveryMessageIsKeptLetterForLetter)
{
    // No mission has the number -1, so the first row sets one up. After that a new set-up is made
    // where the mission changes, so rows of one mission should stand together.
    int32_t current = -1;
    std::vector<PlayerCommander*> cs;
    for (const auto& row : missiontables::messageRows()) {
        if (row.mission != current) {
            cs = setUpMission(row.mission);
            current = row.mission;
        }
        const auto& records = ownerOf(cs, row.owner).scriptActions;
        ASSERT_LT(row.index, records.size()) << row.mission;
        EXPECT_EQ(records[row.index]->message, row.text) << row.mission << " " << row.owner << " " << row.index;
    }
    // Every record with a message is in the table.
    std::size_t withText = 0;
    for (int32_t id = FIRST_MISSION; id <= LAST_MISSION; ++id) {
        setUpMission(id);
        for (const PlayerCommander* c : commanders()) {
            for (std::size_t i = 0; i < c->scriptActions.size(); ++i)
                withText += c->scriptActions[i]->message.empty() ? 0 : 1;
        }
    }
    // The tutorial's texts have a table of their own because they vary with the device. The sum
    // relies on the tutorial being part of mission 8 here, as this test leaves tutorialComplete as
    // the fixture provides it.
    EXPECT_EQ(withText, missiontables::messageRows().size() + missiontables::tutorialTexts().size());
}

// The texts expected for one device type and movement setting. Scheme 1 changes the first text on
// a tablet or phone but makes no difference with a pointer, where both schemes expect the same.
struct InputCase {
    int32_t deviceType;
    int32_t moveScheme;
    bool pointerTexts;
    bool joystickText;
};

TEST_F(MissionTest, TheTutorialTextsFollowTheInputKindAndTheCameraStick)
{
    const std::string joystick = "Press and hold the joystick at the bottom-left to move the camera.\nDrag your finger "
                                 "across the screen to look around.\nFor alternate camera controls, look in the "
                                 "options screen.";
    const std::vector<InputCase> cases { { Device::DEVICE_TYPE_POINTER, 1, true, false },
        { Device::DEVICE_TYPE_POINTER, 0, true, false }, { Device::DEVICE_TYPE_TABLET, 0, false, false },
        { Device::DEVICE_TYPE_TABLET, 1, false, true }, { Device::DEVICE_TYPE_PHONE, 1, false, true } };
    for (const InputCase& c : cases) {
        // The device and the scheme are set before the mission, because the set-up writes the
        // chosen texts into the records.
        Device::setDeviceType(c.deviceType);
        player->moveScheme = c.moveScheme;
        setUpMission(TRIBAL_SKIRMISH);
        const auto& records = getLocalCommander()->scriptActions;
        const auto& texts = missiontables::tutorialTexts();
        ASSERT_EQ(records.size(), 21u);
        // Text i belongs to record i, so the tutorial's texts must be the player's first records,
        // in table order.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string expected = c.pointerTexts ? texts[i].pointer : texts[i].touch;
            if (i == 0 && c.joystickText)
                expected = joystick;
            EXPECT_EQ(records[i]->message, expected) << c.deviceType << " " << c.moveScheme << " " << i;
        }
        // The markers' labels: "Tap\nhere" at 11 seconds, "Tap\nHere" on any block built.
        EXPECT_EQ(records[3]->message, c.pointerTexts ? "Right click\nhere" : "Tap\nhere");
        EXPECT_EQ(records[5]->message, c.pointerTexts ? "Right click\nhere" : "Tap\nHere");
    }
}

// A campaign is played on a planet against that planet's race: on Gobbo, the goblocks' home,
// the player's commander keeps the race the profile saved (the humans on a fresh profile, as
// only they are unlocked there), so its hero window offers that race's heroes, while the
// mission's commander is a goblock led by Da Boss.
TEST_F(MissionTest, OnGobboThePlayerKeepsTheProfilesRaceAgainstTheGoblocks)
{
    constexpr int32_t tribalSkirmish = 8;
    constexpr int32_t humans = 0;
    constexpr int32_t goblocks = 1;
    constexpr int32_t daBoss = 6;
    // The goblocks are played if the profile names them and they are unlocked. A saved but locked
    // race falls back to the humans.
    struct Case {
        const char* what;
        bool saved;
        bool goblocksUnlocked;
        int32_t race;
    };
    for (const Case& c :
        { Case { "a fresh profile", false, false, humans }, Case { "goblocks saved and bought", true, true, goblocks },
            Case { "goblocks saved but locked", true, false, humans } }) {
        SCOPED_TRACE(c.what);
        // A new local commander each time: a kept one would keep its race.
        for (PlayerCommander* commander : commanders())
            if (commander != getLocalCommander())
                commander->destroy(false);
        resetCommandersForTests();
        // The saved race outlives a case, so it is removed first; otherwise a case that saves none
        // would find the previous one's.
        DataManager::remove("player.race");
        if (c.saved)
            DataManager::setInt("player.race", goblocks);
        getGameRace(goblocks)->unlocked = c.goblocksUnlocked;
        // Made after the profile and the unlock are written, as the new commander's race depends
        // on both.
        newGame(GAME_TYPE_CAMPAIGN);
        createScenarios();
        createCampaigns();
        startScenario(tribalSkirmish);
        ASSERT_NE(getLocalCommander(), nullptr);
        EXPECT_EQ(getLocalCommander()->race, c.race);
        const std::vector<PlayerCommander*> enemies = computers();
        ASSERT_EQ(enemies.size(), 1u);
        EXPECT_EQ(enemies.front()->race, goblocks);
        EXPECT_EQ(enemies.front()->computerHeroTypeId, daBoss);
    }
}

TEST_F(MissionTest, TheTutorialRunsUntilCompletedOrWhenAskedAgain)
{
    struct Case {
        int32_t completed;
        bool replay;
        bool tutorial;
    };
    // The tutorial is expected when it is not completed or when a replay is asked for. The second
    // and fifth cases expect none right after a case that had it, which is where leftovers would
    // show.
    for (const Case& c : { Case { 0, false, true }, Case { 1, false, false }, Case { 1, true, true },
             Case { 0, true, true }, Case { 1, false, false } }) {
        player->tutorialComplete = c.completed;
        player->replayTutorial = c.replay;
        const std::vector<PlayerCommander*> cs = setUpMission(TRIBAL_SKIRMISH);
        const GameScenario& scenario = *findScenario(TRIBAL_SKIRMISH);
        const std::string where = std::to_string(c.completed) + " " + std::to_string(c.replay);
        // The set-up uses the request up, so a replay is given once and the next start goes by
        // tutorialComplete again.
        EXPECT_FALSE(player->replayTutorial) << where;
        // The same scenario object served the tutorial before: no tutorial flag is left over.
        EXPECT_EQ(scenario.isTutorial, c.tutorial) << where;
        EXPECT_EQ(scenario.regionMaxX, c.tutorial ? 23 : 10000) << where;
        EXPECT_EQ(getLocalCommander()->scriptActions.size(), c.tutorial ? 21u : 0u) << where;
        ASSERT_EQ(cs.size(), 1u);
        ASSERT_EQ(cs[0]->scriptActions.size(), 2u) << where;
        // C1 has two records either way, but its START waits for different things: second 10
        // without the tutorial, and with it the capture of block 9396 plus 5 seconds.
        const ScriptAction& start = *cs[0]->scriptActions[0];
        EXPECT_EQ(start.actionType, SCRIPT_ACTION_START);
        EXPECT_EQ(start.triggerKind, c.tutorial ? SCRIPT_TRIGGER_RESOURCE_CAPTURED : SCRIPT_TRIGGER_TIME) << where;
        EXPECT_EQ(start.triggerValue, c.tutorial ? 9396.0f : 10.0f) << where;
        EXPECT_EQ(start.delay, c.tutorial ? 5.0f : 0.0f) << where;
        EXPECT_EQ(cs[0]->scriptActions[1]->actionType, SCRIPT_ACTION_DIALOGUE) << "the dialogue comes last";
    }
}

TEST_F(MissionTest, TheTutorialHoldsThePlayerUntilC1StartsFiveSecondsAfterTheSecondResourceBlock)
{
    const std::vector<PlayerCommander*> cs = setUpMission(TRIBAL_SKIRMISH);
    PlayerCommander& local = *getLocalCommander();
    PlayerCommander& c1 = *cs[0];
    beginBattle();
    EXPECT_EQ(local.heroEnabled, 0);
    EXPECT_EQ(local.squadsEnabled, 0);
    tick(1, 20);
    // The ticks fire triggers and do not run the pause down, so it still reads the full 10000 at
    // second 20.
    EXPECT_EQ(local.pauseTime, 10000.0f);
    EXPECT_EQ(local.heroEnabled, 1) << "the hero at 4 seconds";
    // The first resource block changes nothing for C1.
    fireScenarioTrigger(SCRIPT_TRIGGER_RESOURCE_CAPTURED, 9792.0f, 0.0f, 0.0f);
    tick(21, 40);
    EXPECT_EQ(c1.awake, 0);
    // The pause has partly run out when the enemy comes.
    local.pauseTime = 9990.0f;
    fireScenarioTrigger(SCRIPT_TRIGGER_RESOURCE_CAPTURED, 9396.0f, 0.0f, 0.0f);
    // The capture came after second 40, so its delay of 5 has four seconds behind it at 44 and is
    // over at 45.
    tick(41, 44);
    EXPECT_EQ(c1.awake, 0) << "four seconds after";
    tick(45, 45);
    EXPECT_EQ(c1.awake, 1) << "five seconds after";
    EXPECT_EQ(local.pauseTime, 0.0f) << "the lifted pause leaves nothing owed";
    EXPECT_EQ(local.squadsEnabled, 1);
}

TEST_F(MissionTest, TheTutorialsSecondMarkerFollowsAnyBlockBuiltByAnyone)
{
    setUpMission(TRIBAL_SKIRMISH);
    beginBattle();
    const ScriptAction& marker = *getLocalCommander()->scriptActions[5];
    ASSERT_EQ(marker.actionType, SCRIPT_ACTION_MOVE_MARKER);
    // A value of -1 accepts any block, such as the 52731 fired below, which the record does not
    // name.
    EXPECT_EQ(marker.triggerValue, -1.0f);
    fireScenarioTrigger(SCRIPT_TRIGGER_BLOCK_BUILT, 52731.0f, 0.0f, 0.0f);
    // The record has a delay, so the fire leaves it waiting as TRIGGERED and a later tick runs it.
    EXPECT_EQ(marker.state, SCRIPT_STATE_TRIGGERED);
    tick(1, 1);
    EXPECT_EQ(marker.state, SCRIPT_STATE_FINISHED) << "one second later";
}

TEST_F(MissionTest, InShipyardsC1sDefeatStartsC2AndC3ButOnlyC2sStartWidensTheMap)
{
    const std::vector<PlayerCommander*> cs = setUpMission(5);
    PlayerCommander& local = *getLocalCommander();
    beginBattle();
    EXPECT_EQ(cs[1]->awake, 0);
    EXPECT_EQ(cs[2]->awake, 0);
    countStarts();
    // The defeat fires its trigger inside this call and both STARTs run at once, so no tick is
    // needed before the checks.
    cs[0]->setState(COMMANDER_DEFEATED);
    EXPECT_EQ(cs[1]->awake, 1);
    EXPECT_EQ(cs[2]->awake, 1);
    EXPECT_EQ(starts,
        (std::vector<float> { static_cast<float>(cs[1]->playerNumber), static_cast<float>(cs[2]->playerNumber) }));
    // Both of the player's records answer to C2's start: one for the region, one for the raised
    // tech maximum.
    ASSERT_EQ(local.scriptActions.size(), 2u);
    EXPECT_EQ(local.scriptActions[0]->actionType, SCRIPT_ACTION_SET_REGION);
    EXPECT_EQ(local.scriptActions[0]->runCount, 1);
    EXPECT_EQ(local.maxTechLevel, 3) << "raised once, by C2's start alone";
}

TEST_F(MissionTest, InHydroPlantC2StartsAtTheFirstOfThreeAndTheOthersShowNothing)
{
    const std::vector<PlayerCommander*> cs = setUpMission(6);
    PlayerCommander& c2 = *cs[1];
    beginBattle();
    countStarts();
    std::vector<std::string> shown;
    commanderWorld().showMessage = [&shown](const std::string& text, float) { shown.push_back(text); };
    fireScenarioTrigger(SCRIPT_TRIGGER_BLOCK_DESTROYED, 22531.0f, 0.0f, 0.0f);
    EXPECT_EQ(c2.awake, 1);
    // The barracks START finds C2 started: its message goes unshown.
    ScriptAction& hit = *c2.scriptActions[2];
    ASSERT_EQ(hit.triggerKind, SCRIPT_TRIGGER_BARRACKS_HP);
    // A text is planted so that the test can see it cleared; the list of shown messages must still
    // be empty at the end.
    hit.message = "Defence online";
    runRecordsOf(c2, SCRIPT_TRIGGER_BARRACKS_HP, 2450.0f);
    EXPECT_TRUE(hit.message.empty());
    cs[0]->setState(COMMANDER_DEFEATED);
    // 130 seconds are enough for the START 120 s after the defeat and for the pause 30 s after
    // C2's start, so both records are finished when they are read.
    tick(1, 130);
    EXPECT_EQ(c2.scriptActions[1]->state, SCRIPT_STATE_FINISHED) << "the START 120 s after C1's defeat ran";
    // A single entry, although three STARTs ran: the later two found C2 awake and fired no
    // trigger.
    EXPECT_EQ(starts, (std::vector<float> { static_cast<float>(c2.playerNumber) }));
    EXPECT_TRUE(shown.empty());
    // Its -1 s pause 30 s after the start leaves no debt.
    EXPECT_EQ(c2.scriptActions[10]->state, SCRIPT_STATE_FINISHED);
    EXPECT_EQ(c2.pauseTime, 0.0f);
}

TEST_F(MissionTest, InSupplyDepotTheFirstOfTwoStartsWinsAndTheOtherDoesNothing)
{
    const std::vector<PlayerCommander*> cs = setUpMission(9);
    PlayerCommander& c1 = *cs[0];
    beginBattle();
    countStarts();
    // Stops one second short of the START at second 30, so C1 must still be asleep.
    tick(1, 29);
    EXPECT_EQ(c1.awake, 0);
    tick(30, 30);
    EXPECT_EQ(c1.awake, 1);
    EXPECT_EQ(getLocalCommander()->squadsEnabled, 1) << "the player's squads start with C1";
    // Run directly, without its trigger. C1 is already awake, so the list of starts must keep its
    // single entry.
    c1.runScriptAction(0);
    EXPECT_EQ(starts, (std::vector<float> { static_cast<float>(c1.playerNumber) }));
}

TEST_F(MissionTest, ZomblockHordesStreamsStopWithThePauseAtNinetySecondsPastThreeMinutes)
{
    const std::vector<PlayerCommander*> cs = setUpMission(15);
    PlayerCommander& c1 = *cs[0];
    beginBattle();
    // With the start at second 10, the hero is switched on at 10 + 160 = 170 and off at 175, and
    // the pause comes at 10 + 190 = 200. The ranges below end shortly after these times.
    tick(1, 10);
    ASSERT_EQ(c1.awake, 1);
    EXPECT_EQ(c1.heroEnabled, 0);
    // Hero spawning on 160 s after the start, off 5 s later.
    tick(11, 171);
    EXPECT_EQ(c1.heroEnabled, 1);
    tick(172, 180);
    EXPECT_EQ(c1.heroEnabled, 0);
    EXPECT_EQ(c1.pauseTime, 0.0f);
    tick(181, 205);
    EXPECT_EQ(c1.pauseTime, 10000.0f);
    // Records 3 to 7 are the streams. Their run counts are kept as they stand in the pause, record
    // i at runs[i - 3], to be compared 195 seconds later.
    std::vector<int32_t> runs;
    for (std::size_t i = 3; i <= 7; ++i)
        runs.push_back(c1.scriptActions[i]->runCount);
    // From second 10 to 200 there are 190 seconds, about 47 runs at one every 4 s; the limit of 40
    // leaves room for a first delay.
    EXPECT_GT(runs[0], 40) << "a unit every 4 s";
    tick(206, 400);
    for (std::size_t i = 3; i <= 7; ++i) {
        EXPECT_EQ(c1.scriptActions[i]->runCount, runs[i - 3]) << i;
        // Still counting their intervals, never finished.
        EXPECT_EQ(c1.scriptActions[i]->state, SCRIPT_STATE_TRIGGERED) << i;
    }
}

TEST_F(MissionTest, DesecratedPalacesC2RunsAtItsMaximumAndTheSecondRegionChangesNothing)
{
    const std::vector<PlayerCommander*> cs = setUpMission(17);
    EXPECT_EQ(cs[1]->techLevel, 2);
    EXPECT_EQ(cs[1]->maxTechLevel, 2);
    EXPECT_EQ(findScenario(17)->maxTechLevel, GameScenario(17).maxTechLevel);
    Terrain& terrain = useBattleTerrain(100, 30);
    terrain.setPlayableArea(0, 42, 0, 30, 0.0f);
    PlayerCommander& local = *getLocalCommander();
    // Asks the player's records directly, so the computer commanders do not react to the defeat.
    local.checkScriptTriggers(SCRIPT_TRIGGER_DEFEATED, static_cast<float>(cs[0]->playerNumber), 0.0f);
    // The area opens in steps, so it is run to its end and the corners read next are the final
    // ones.
    while (terrain.isPlayableAreaTweening())
        terrain.advancePlayableArea();
    const std::array<float, 4> opened = terrain.getPlayableArea();
    EXPECT_EQ(opened, (std::array<float, 4> { 0, 100, 0, 30 }));
    local.checkScriptTriggers(SCRIPT_TRIGGER_TIME, 40.0f, 0.0f);
    // The second region record did run, so the unchanged area below is its result and not the sign
    // of a trigger that failed to match.
    EXPECT_EQ(local.scriptActions[1]->runCount, 1);
    EXPECT_FALSE(terrain.isPlayableAreaTweening());
    EXPECT_EQ(terrain.getPlayableArea(), opened);
}

TEST_F(MissionTest, QuartineTempleNeverStartsWithoutAnEnemyWithin2400)
{
    const std::vector<PlayerCommander*> cs = setUpMission(24);
    PlayerCommander& c1 = *cs[0];
    Terrain& terrain = useBattleTerrain(100, 30);
    beginBattle();
    // The start spawns no hero and the held commander no units into the bare test terrain.
    c1.heroEnabled = 0;
    c1.held = 1;
    // C1's base is cell 0's centre, x 25: cell 49's centre lies 2450 away, cell 48's 2400.
    Walker intruder(getLocalCommander()->team, { 49, 0, 12 });
    // The terrain keeps a plain pointer to this local object, which is why the list is emptied
    // after the last tick. The intruder has the player's team and so counts as an enemy of C1.
    terrain.characters.push_back(&intruder);
    // Fifteen minutes with the enemy just out of reach show that no timed START stands in for the
    // missing one.
    tick(1, 900);
    EXPECT_EQ(c1.awake, 0);
    EXPECT_EQ(getLocalCommander()->squadsEnabled, 0);
    // The centre of cell 48 is at 48 x 50 + 25 = 2425, which is 2400 from x 25: the distance in
    // the trigger is itself within range.
    intruder.cell = { 48, 0, 12 };
    tick(901, 901);
    terrain.characters.clear();
    EXPECT_EQ(c1.awake, 1);
    EXPECT_EQ(getLocalCommander()->squadsEnabled, 1);
}

struct PauseCase {
    int32_t mission;
    // The commander's records that clear its pause, by the trigger that fires them.
    int32_t kind;
    float triggerValue;
    // Smaller than the 100 s taken away, so a plain sum would be negative: 30 - 100 = -70, and 60
    // more would give -10. The expected 0 and then 60 show that the pause stops at zero and no
    // debt is carried over.
    float pausedBefore;
    // The pause after the clearing and after the positive one 5 s later.
    float cleared;
    float after;
};

TEST_F(MissionTest, ANegativePauseClearsThePauseAndTheNextOneStopsTheCommanderAgain)
{
    const std::vector<PauseCase> cases {
        // "Omega City, Section 4": -100 s, then 60 s after 5 s.
        { 22, SCRIPT_TRIGGER_BARRACKS_HP, 1500.0f, 30.0f, 0.0f, 60.0f },
        // "Qua'zi Shrine": -100 s, then 80 s after 5 s.
        { 26, SCRIPT_TRIGGER_BARRACKS_HP, 1800.0f, 40.0f, 0.0f, 80.0f },
    };
    for (const PauseCase& c : cases) {
        const std::vector<PlayerCommander*> cs = setUpMission(c.mission);
        PlayerCommander& c2 = *cs[1];
        beginBattle();
        // Woken by hand and not by its START, so that records waiting for C2's start do not fire
        // and change the pause.
        c2.awake = 1;
        c2.pauseTime = c.pausedBefore;
        runRecordsOf(c2, c.kind, c.triggerValue);
        EXPECT_EQ(c2.pauseTime, c.cleared) << c.mission;
        tick(1, 5);
        EXPECT_EQ(c2.pauseTime, c.after) << c.mission;
    }
    // "Waterways of Ka'tat": at C2's start the -100 s comes first, then 25 s and 35 s after 5 s.
    const std::vector<PlayerCommander*> cs = setUpMission(25);
    PlayerCommander& c2 = *cs[1];
    beginBattle();
    cs[0]->setState(COMMANDER_DEFEATED);
    EXPECT_EQ(c2.awake, 1);
    EXPECT_EQ(c2.pauseTime, 0.0f);
    tick(1, 5);
    // 25 + 35: two pauses that come due together add up, on top of a pause that the -100 s had
    // brought to 0.
    EXPECT_EQ(c2.pauseTime, 60.0f);
}

TEST_F(MissionTest, WithoutALocalCommanderAMissionMakesItsComputersAndLeavesThePlayersPartOut)
{
    createScenarios();
    // The scenarios are made first and the commanders dropped afterwards, so the set-up below
    // finds its scenario but no local player.
    resetCommandersForTests();
    ASSERT_EQ(getLocalCommander(), nullptr);
    GameScenario* shipyards = findScenario(5);
    shipyards->setUp();
    const std::vector<PlayerCommander*> cs = computers();
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_EQ(cs[1]->scriptActions.size(), 3u);
    // The region belongs to the scenario and not to a commander, so it is set even when there is
    // no player.
    EXPECT_EQ(shipyards->regionMinX, 38);
}

TEST_F(MissionTest, EveryMissionSetUpDrawsNothingWithOrWithoutTheTutorial)
{
    // Both values are tried because mission 8 builds different records with the tutorial.
    for (const int32_t completed : { 0, 1 }) {
        player->tutorialComplete = completed;
        for (int32_t id = FIRST_MISSION; id <= LAST_MISSION; ++id) {
            campaignGame(1);
            // Seeded after the campaign game is made, so that draws made for the game itself are
            // not counted. A draw in the set-up would shift the synced sequence for everything
            // that follows.
            setSyncedRandomSeed(77);
            const int32_t before = syncedRandomCount();
            startScenario(id);
            EXPECT_EQ(syncedRandomCount(), before) << id;
            // A set-up that built nothing would draw nothing either, so this makes sure there were
            // commanders.
            EXPECT_FALSE(commanders().empty());
        }
    }
}

} // namespace
