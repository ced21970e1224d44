// The game's script commands: which `action` and `net` lines they read, that a read action line
// files its record into the queue's open turn, and what the net lines ask of the network.
#include "game/NetScriptCommands.h"
#include "game/ScriptCommands.h"

#include "engine/core/GlobalEvents.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/PlayerCommander.h"

#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is one shared instance, so it is emptied before the two command sets are
        // added; what an earlier suite registered then cannot decide how a line is read here.
        InputScriptCommands::resetForTests();
        ScriptCommands::addTo(InputScriptCommands::instance());
        NetScriptCommands::addTo(InputScriptCommands::instance());
        resetLockstepForTests();
    }
    void TearDown() override
    {
        resetLockstepForTests();
        InputScriptCommands::resetForTests();
    }

    static std::optional<InputScript> parse(const std::string& text, InputScriptError& error)
    {
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }

    // The first parameter of every record filed into the turn, in filing order.
    static std::vector<float> firstParamsOf(int32_t turn)
    {
        // The turn is tested in the inner loop's condition, so lists of other turns add nothing. A
        // turn without a list and a turn with an empty list both give an empty vector.
        std::vector<float> firstParams;
        for (const TurnList& list : lockstepState().turnLists)
            for (std::size_t i = 0; list.turn == turn && i < list.size(); ++i)
                firstParams.push_back(list.at(i).params[0]);
        return firstParams;
    }

    // A queue with its first turn open and a local commander to file orders.
    static void openFirstTurnWithALocalCommander()
    {
        resetCommandersForTests();
        // The controller goes in before the turn is opened, and again after a test resets the
        // queue. Callers finish with resetCommandersForTests, because TearDown leaves the
        // commander set here in place.
        installLockstepController(std::make_unique<GameActionController>());
        setLocalCommander(new PlayerCommander(1, 0));
        advanceLatestTurn();
    }

    // Opens the turns 2 to 5 one by one: `turn` holds the records of first parameters `filed`,
    // the others none.
    static void expectFiledOnlyInto(int32_t turn, const std::vector<float>& filed)
    {
        // Starts at 2, so the queue must stand at turn 1 when this is called. Looking right after
        // each opening catches a record filed too early or too late: with turn 4 and { 2, 7, 5 },
        // the turns 2, 3 and 5 must be empty.
        for (int32_t opened = 2; opened <= 5; ++opened) {
            advanceLatestTurn();
            ASSERT_EQ(getLatestTurn(), opened);
            EXPECT_EQ(firstParamsOf(opened), opened == turn ? filed : std::vector<float> {}) << "turn " << opened;
        }
    }
};

// Records what the net commands ask of the network.
class NetCommandNetwork : public IGameNetwork {
public:
    // Returns true so that the command sees matchmaking as started. The " host" ending is added
    // only when hostDecidesStart is set, so an expected text without it also checks that the flag
    // was false.
    bool startMatchmaking(int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart) override
    {
        calls.push_back("matchmake " + std::to_string(minimum) + " " + std::to_string(maximum) + " "
            + std::to_string(group) + (hostDecidesStart ? " host" : ""));
        return true;
    }
    void startServerSession(const std::string& name, const std::string& session) override
    {
        calls.push_back("server " + name + " " + session);
    }
    void startClientSession(const std::string& name, const std::string& session) override
    {
        calls.push_back("client " + name + " " + session);
    }
    void connectToPeer(const std::string& peerId) override { calls.push_back("connect " + peerId); }
    // The two texts keep the flag visible: a plain "begin" in the expected calls means the session
    // was begun with noBroadcast false.
    void beginSession(bool noBroadcast) override { calls.push_back(noBroadcast ? "begin quiet" : "begin"); }
    void disconnect(int32_t reason) override { calls.push_back("leave " + std::to_string(reason)); }
    // One list for all the kinds of call, so a comparison checks their order as well as their
    // arguments.
    std::vector<std::string> calls;
};

// Notes the type asked for in place of starting a game, so a net line that begins a match can run
// without one.
class RecordingFlow : public GameFlow {
public:
    void newGame(int32_t type) override { types.push_back(type); }
    std::vector<int32_t> types;
};

} // namespace

TEST_F(ScriptCommandsTest, NetLinesAreReadOrNamedAsFaulty)
{
    // An empty second text marks a line that must be read; otherwise it is a part of the expected
    // reason. The refused matchmake lines have, in turn, a minimum above the maximum (3 and 2), a
    // minimum of 0, a maximum of 17, a negative group and no group at all.
    const ScriptLineCase cases[] = {
        { "frame 2 net matchmake 2 4 17", "" },
        { "frame 2 net server Ann", "" },
        { "frame 2 net client Bob", "" },
        { "frame 2 net join", "" },
        { "frame 2 net begin", "" },
        { "frame 2 net leave", "" },
        { "frame 2 net", "net needs matchmake" },
        { "frame 2 net matchmake 3 2 1", "net matchmake needs MIN MAX GROUP" },
        { "frame 2 net matchmake 0 2 1", "net matchmake needs MIN MAX GROUP" },
        { "frame 2 net matchmake 2 17 1", "net matchmake needs MIN MAX GROUP" },
        { "frame 2 net matchmake 2 4 -1", "net matchmake needs MIN MAX GROUP" },
        { "frame 2 net matchmake 2 4", "net matchmake needs MIN MAX GROUP" },
        { "frame 2 net server", "net server needs a NAME" },
        { "frame 2 net join now", "net join takes nothing more" },
        { "frame 2 net dance",
            "net knows matchmake, server, client, join, accept, begin, leave, close-view, region and named, not "
            "'dance'" },
    };
    expectScriptLineCases(cases);
}

TEST_F(ScriptCommandsTest, NetLinesDoWhatTheMultiplayerMenusDo)
{
    GlobalEvents::resetForTests();
    resetGameNetworkForTests();
    auto owned = std::make_unique<NetCommandNetwork>();
    // Taken before the pointer is moved into setGameNetwork, since `owned` is empty afterwards.
    // The test reads through this reference only until the network is reset.
    NetCommandNetwork& network = *owned;
    setGameNetwork(std::move(owned));
    RecordingFlow flow;
    installGameFlow(&flow);
    InputScriptError error;
    const std::optional<InputScript> script = parse("frame 2 net matchmake 2 4 17\nframe 3 net server Ann\n"
                                                    "frame 4 net client Bob\nframe 5 net join\nframe 6 net begin\n"
                                                    "frame 7 net leave\n",
        error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    // The servers are reported in reverse id order and before frame 5 joins, so connecting to
    // server-a cannot come from simply taking the first one found.
    network.onServerFound("server-b", "B");
    network.onServerFound("server-a", "A");
    for (std::int64_t frame = 2; frame <= 7; ++frame)
        runner.runFrame(frame);
    // Exactly one new game, of type 1, is asked for over all six lines.
    EXPECT_EQ(flow.types, std::vector<int32_t> { 1 });
    // Join takes the first server in id order.
    EXPECT_EQ(network.calls,
        (std::vector<std::string> { "matchmake 2 4 17", "server Ann krellmark", "client Bob krellmark",
            "connect server-a", "begin", "leave 52" }));
    // `flow` lives on this test's stack, so it must be uninstalled before the test returns or the
    // installed pointer would dangle.
    installGameFlow(nullptr);
    resetGameNetworkForTests();
    GlobalEvents::resetForTests();
}

TEST_F(ScriptCommandsTest, ReadsGoodActionLinesAndNamesTheFaultOfBadOnes)
{
    // Parameters are counted from 1 after TYPE and FLAGS: in `5 0 0 nan 0 0 0` the type is 5, the
    // flags 0 and the parameters 0, nan, 0, 0, 0, so nan is parameter 2.
    const ScriptLineCase cases[] = {
        { "frame 2 action 0 0 0 0 0 0 0", "" },
        { "turn 5 action 255 1 -1.5 2 3000 0.25 7", "" },
        { "frame 2 action 256 0 0 0 0 0 0", "action type must be a whole number from 0 to 255, not '256'" },
        { "frame 2 action -1 0 0 0 0 0 0", "action type must be a whole number from 0 to 255, not '-1'" },
        { "frame 2 action 5 2 0 0 0 0 0", "action flags must be 0 or 1, not '2'" },
        { "frame 2 action 5 0 0 nan 0 0 0", "action parameter 2 must be a finite number, not 'nan'" },
        { "frame 2 action 5 0 0 0 0 0 inf", "action parameter 5 must be a finite number, not 'inf'" },
        { "frame 2 action 5 0 1 2 3 4", "action needs TYPE FLAGS and five parameters" },
        { "frame 2 action 5 0 1 2 3 4 5 6", "action needs TYPE FLAGS and five parameters" },
        { "turn 5 action at 40 9 1 1 0 0 0 0", "" },
        { "turn 5 action at 40 256 0 0 0 0 0 0", "action type must be a whole number from 0 to 255" },
        { "turn 5 action at x 9 1 1 0 0 0 0", "action at needs a turn" },
        { "turn 5 action at 40 at 41 9 1 1 0 0 0 0", "action at holds one action" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScriptError error;
        // The comment line put in front makes the tested line the second one, which shows that
        // comment lines count towards the line number in the error.
        const std::optional<InputScript> script = parse(std::string("# a comment\n") + c.line + "\n", error);
        if (*c.reason == '\0') {
            EXPECT_TRUE(script.has_value()) << error.reason;
            continue;
        }
        EXPECT_FALSE(script.has_value());
        EXPECT_EQ(error.line, 2);
        // Only a part of the reason has to match, so a case may leave out its end, such as the
        // quoted value.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST_F(ScriptCommandsTest, AnActionLineFilesItsRecordIntoTheOpenTurn)
{
    // This test sets no local commander: an action line carries its whole record and needs only
    // the controller and an open turn.
    installLockstepController(std::make_unique<GameActionController>());
    advanceLatestTurn();
    const int32_t open = getLatestTurn();
    InputScriptError error;
    // Read as type 9, flags 1 and the parameters 1.5, -2, 3, 4 and 5.
    const std::optional<InputScript> script = parse("frame 2 action 9 1 1.5 -2 3 4 5\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);

    const LockstepState& s = lockstepState();
    // Stops the test before back() is called on an empty container; the size check below guards
    // at(0) in the same way.
    ASSERT_FALSE(s.turnLists.empty());
    const TurnList& list = s.turnLists.back();
    ASSERT_EQ(list.turn, open);
    ASSERT_EQ(list.size(), 1U);
    const ActionRecord& record = list.at(0);
    EXPECT_EQ(record.actionType, 9);
    EXPECT_EQ(record.turn, open);
    EXPECT_EQ(record.params, (ActionParams { 1.5f, -2.0f, 3.0f, 4.0f, 5.0f }));
}

TEST_F(ScriptCommandsTest, ReadsGoodOrderLinesAndNamesTheFaultOfBadOnes)
{
    const char* usage = "order needs [at TURN] commander or hero, TYPE 0-255, a target";
    // The target decides how many numbers come before the five parameters: `none` and `enemy-hero`
    // take none, `unit` one, `face` four. So `face 3 1 4 0 72 0 0 0 0` is read, while the same
    // line without the 0 is one number short, and `enemy-hero 4 0 0 0 0 0` has one too many. The
    // turn 2147483648 is one more than a signed 32-bit integer holds.
    const ScriptLineCase cases[] = {
        { "frame 2 order commander 6 face 3 1 4 0 72 0 0 0 0", "" },
        { "frame 2 order commander 13 none 2 0 0 0 0", "" },
        { "turn 4 order hero 35 none 0 0 0 0 0", "" },
        { "frame 2 order hero 17 unit 104 0 0 0 0 0", "" },
        { "frame 2 order squad 6 none 0 0 0 0 0", usage },
        { "frame 2 order commander 256 none 0 0 0 0 0", usage },
        { "frame 2 order commander 6 face 3 1 4 6 72 0 0 0 0", usage },
        { "frame 2 order commander 6 face 3 1 4 72 0 0 0 0", usage },
        { "frame 2 order commander 6 face -1 1 4 0 72 0 0 0 0", usage },
        { "frame 2 order hero 17 unit -3 0 0 0 0 0", usage },
        { "frame 2 order commander 8 block 1 0 0 0 0 0", usage },
        { "frame 2 order commander 13 none nan 0 0 0 0", usage },
        { "frame 2 order commander 13 none 1 0 0 0 inf", usage },
        { "frame 2 order commander 13 none 1 0 0 0", usage },
        { "frame 2 order commander", usage },
        { "turn 4 order at 30 commander 13 none 2 0 0 0 0", "" },
        { "turn 4 order at 30 block 18 1 1 1 0 0 0 0 0", "" },
        { "turn 4 order hero 17 enemy-hero 0 0 0 0 0", "" },
        { "turn 4 order hero 17 enemy-hero 4 0 0 0 0 0", usage },
        { "turn 4 order at -1 commander 13 none 2 0 0 0 0", "order at needs a turn" },
        { "turn 4 order at 2147483648 commander 13 none 2 0 0 0 0", "order at needs a turn" },
        { "turn 4 order at", "order at needs a turn" },
        { "turn 4 order at 30", usage },
        { "turn 4 order at 30 at 31 commander 13 none 2 0 0 0 0", "order at holds one order" },
    };
    expectScriptLineCases(cases);
}

TEST_F(ScriptCommandsTest, AnOrderLineFilesTheLocalCommandersOfferedActionOnly)
{
    resetCommandersForTests();
    installLockstepController(std::make_unique<GameActionController>());
    advanceLatestTurn();
    const int32_t open = getLatestTurn();
    InputScriptError error;
    // Frames 2 and 3 start with the same order, so the only difference between them is the
    // commander set in between.
    const std::string text = "frame 2 order commander 13 none 2 0 0 0 0\n"
                             "frame 3 order commander 13 none 2 0 0 0 0\n"
                             "frame 3 order commander 99 none 0 0 0 0 0\n"
                             "frame 3 order commander 6 face 3 1 4 0 72 0 0 0 0\n"
                             "frame 3 order hero 35 none 0 0 0 0 0\n";
    const std::optional<InputScript> script = parse(text, error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    // Without a local commander nothing is filed.
    runner.runFrame(2);
    const LockstepState& s = lockstepState();
    // Counts the records of the newest turn list, or 0 when there is no list. It reads the live
    // state through a reference, so each call gives the current count.
    const auto filed = [&] { return s.turnLists.empty() ? std::size_t { 0 } : s.turnLists.back().size(); };
    EXPECT_EQ(filed(), 0U);
    setLocalCommander(new PlayerCommander(1, 0));
    // Only the offered item action is filed: no action 99, no battle for the face, no hero.
    runner.runFrame(3);
    // One record out of the four lines of frame 3; being an assertion, it also guards the at(0)
    // below.
    ASSERT_EQ(filed(), 1U);
    const ActionRecord& record = s.turnLists.back().at(0);
    EXPECT_EQ(record.turn, open);
    EXPECT_EQ(record.actionType, 13);
    EXPECT_EQ(record.subjectKind, ActionKind::player);
    EXPECT_EQ(record.objectKind, ActionKind::none);
    EXPECT_EQ(record.params, (ActionParams { 2.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    resetCommandersForTests();
}

// An order or action held for a turn is filed when the queue opens that turn, into it, in the
// script's order, and not before; an order for a turn already open is logged and files nothing, and so is one on an
// enemy hero when no commander of another team has one.
TEST_F(ScriptCommandsTest, AnOrderHeldForATurnIsFiledWhenThatTurnOpens)
{
    openFirstTurnWithALocalCommander();
    ASSERT_EQ(getLatestTurn(), 1);
    InputScriptError error;
    // Each line has its own first parameter, which tells the records apart: 2, 7 and 5 are held
    // for turn 4, while 3 (turn 1, already open) and 4 (no enemy hero) must not turn up anywhere.
    const std::string text = "frame 2 order at 4 commander 13 none 2 0 0 0 0\n"
                             "frame 2 order at 1 commander 13 none 3 0 0 0 0\n"
                             "frame 2 order commander 13 enemy-hero 4 0 0 0 0\n"
                             "frame 2 action at 4 9 1 7 0 0 0 0\n"
                             "frame 2 order at 4 commander 13 none 5 0 0 0 0\n";
    const std::optional<InputScript> script = parse(text, error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    // The runner has to outlive the openings below, because lines still held are dropped when
    // their run ends.
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    EXPECT_TRUE(firstParamsOf(1).empty()) << "turn 1 was open already, and no enemy has a hero";
    // The action with 7 stands between the two orders, so this sequence shows that actions and
    // orders held for one turn share a single order, that of the script.
    expectFiledOnlyInto(4, { 2.0f, 7.0f, 5.0f });
    resetCommandersForTests();
}

// What a run still holds when it ends ends with it: it is not filed into the turns its queue
// opens afterwards, nor into those of the next run (the next test of the process) on a queue
// started anew, whose own held lines are filed as they should be.
TEST_F(ScriptCommandsTest, LinesHeldByARunEndWithTheRun)
{
    openFirstTurnWithALocalCommander();
    IdleScriptTarget target;
    InputScriptError error;
    {
        const std::optional<InputScript> script = parse("frame 2 order at 3 commander 13 none 2 0 0 0 0\n"
                                                        "frame 2 action at 5 9 1 7 0 0 0 0\n",
            error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        // Declared in an inner block so that the run ends at the closing brace, with its lines for
        // turns 3 and 5 still held.
        InputScriptRunner ended(*script, target);
        ended.runFrame(2);
    }
    // Two openings take the queue from turn 1 to turn 3, the one the ended run's order was waiting
    // for.
    advanceLatestTurn();
    advanceLatestTurn();
    ASSERT_EQ(getLatestTurn(), 3);
    EXPECT_TRUE(firstParamsOf(3).empty()) << "the run that held the order has ended";

    // The new queue counts from turn 1 again, so it will reach turn 5, which the ended run's
    // action was held for, a turn the first queue never opened.
    resetLockstepForTests();
    installLockstepController(std::make_unique<GameActionController>());
    advanceLatestTurn();
    const std::optional<InputScript> script = parse("frame 2 action at 4 9 1 8 0 0 0 0\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    InputScriptRunner next(*script, target);
    next.runFrame(2);
    // Also opens turn 5 and expects it empty; the old action, with first parameter 7, would show
    // up there if it had survived its run.
    expectFiledOnlyInto(4, { 8.0f });
    resetCommandersForTests();
}
