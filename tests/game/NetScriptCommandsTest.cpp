// The game network's `net` script commands: which lines they read, and what a read line asks
// of the current network.
#include "game/NetScriptCommands.h"

#include "engine/online/IGameNetwork.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Records the named matchmakings it is asked for.
class NamedRecordingNetwork : public IGameNetwork {
public:
    // Keeps the arguments in the order of the script line, so a test can compare a whole request
    // with one tuple. Returning true reports the matchmaking as started.
    bool startNamedMatchmaking(
        const std::string& name, int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart) override
    {
        (void)hostDecidesStart;
        asked.emplace_back(name, minimum, maximum, group);
        return true;
    }
    std::vector<std::tuple<std::string, int32_t, int32_t, int32_t>> asked;
};

// Records the matchmakings, accepted peers and session beginnings it is asked for; a test
// makes peers ask to join and posts events.
class SessionRecordingNetwork : public IGameNetwork {
public:
    // Only the host choice is kept, since that is what decides whether the script must begin the
    // session itself later.
    bool startMatchmaking(int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart) override
    {
        (void)minimum;
        (void)maximum;
        (void)group;
        hostDecidesAsked.push_back(hostDecidesStart);
        return true;
    }
    void acceptPeer(const std::string& peerId) override { accepted.push_back(peerId); }
    // Stores the flag as it was passed: an entry of false means that the session began with its
    // broadcast.
    void beginSession(bool noBroadcast) override { begun.push_back(noBroadcast); }
    // Puts the peer straight into the inherited set of connecting peers, which is where the accept
    // command finds whom to answer.
    void askToJoin(const std::string& peerId) { connectingPeers.insert(peerId); }
    // Posts an event and processes it at once, so whatever listens has reacted by the time this
    // returns and the test can check the result on its next line.
    void post(int32_t type)
    {
        postEvent(type);
        processEvents();
    }
    std::vector<bool> hostDecidesAsked;
    std::vector<std::string> accepted;
    std::vector<bool> begun;
};

// Both the command registry and the current network are global. The registry is rebuilt for each
// test, and the network a test installs is taken away again at the end.
class NetScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        NetScriptCommands::addTo(InputScriptCommands::instance());
    }
    void TearDown() override
    {
        InputScriptCommands::resetForTests();
        resetGameNetworkForTests();
    }
    // Reads the text against the registry that SetUp filled; on a bad line the result is empty and
    // error holds the reason.
    static std::optional<InputScript> parse(const std::string& text, InputScriptError& error)
    {
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }
};

// An empty reason marks a line that must be read. The table fixes the order of the optional words,
// host before scenario, and the edges of the ranges: scenario 27 is the last one, so 28 is
// refused, and a named game takes 1 to 255 players and a group up to the largest 32-bit signed
// number. Words left over after a complete command are refused, not ignored.
TEST_F(NetScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    const ScriptLineCase cases[] = {
        { "frame 2 net region eu", "" },
        { "frame 2 net named duel 2 2 0", "" },
        { "frame 2 net named duel 1 255 2147483647", "" },
        { "frame 2 net matchmake 2 2 5 host", "" },
        { "frame 2 net matchmake 2 2 5 guest",
            "net matchmake needs MIN MAX GROUP [host]: 1 <= MIN <= MAX <= 16 and a group from 0" },
        { "frame 2 net matchmake 2 2",
            "net matchmake needs MIN MAX GROUP [host]: 1 <= MIN <= MAX <= 16 and a group from 0" },
        { "frame 2 net matchmake 2 2 5 scenario 25", "" },
        { "frame 2 net matchmake 2 2 5 host scenario 0", "" },
        { "frame 2 net matchmake 2 2 5 scenario 28", "net matchmake ends in scenario ID: a whole number from 0 to 27" },
        { "frame 2 net matchmake 2 2 5 scenario", "net matchmake ends in scenario ID: a whole number from 0 to 27" },
        { "frame 2 net matchmake 2 2 5 scenario 25 host",
            "net matchmake ends in scenario ID: a whole number from 0 to 27" },
        { "frame 2 net matchmake 2 2 5 host 25",
            "net matchmake needs MIN MAX GROUP [host]: 1 <= MIN <= MAX <= 16 and a group from 0" },
        { "frame 2 net accept", "" },
        { "frame 2 net accept all", "net accept takes nothing more" },
        { "frame 2 net close-view", "" },
        { "frame 2 net close-view now", "net close-view takes nothing more" },
        { "frame 2 net",
            "net needs matchmake, server, client, join, accept, begin, leave, close-view, region or named" },
        { "frame 2 net region", "net region needs one region code" },
        { "frame 2 net region eu us", "net region needs one region code" },
        { "frame 2 net named duel 2 2", "net named needs NAME MIN MAX GROUP" },
        { "frame 2 net named duel 0 2 0", "net named player counts must be whole numbers from 1 to 255" },
        { "frame 2 net named duel 2 256 0", "net named player counts must be whole numbers from 1 to 255" },
        { "frame 2 net named duel 2 2 -1", "net named group must be a whole number from 0 to 2147483647, not '-1'" },
        { "frame 2 net dance",
            "net knows matchmake, server, client, join, accept, begin, leave, close-view, region and named, not "
            "'dance'" },
    };
    expectScriptLineCases(cases);
}

TEST_F(NetScriptCommandsTest, RegionSetsTheSessionNameAndNamedStartsTheMatchmaking)
{
    NamedRecordingNetwork& network = installGameNetwork<NamedRecordingNetwork>();
    InputScriptError error;
    const std::optional<InputScript> script = parse("frame 2 net region asia\nframe 3 net named duel 2 4 17\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    EXPECT_EQ(network.getSessionName(), "asia");
    // Setting the region must not start a matchmaking by itself; that is left to the line for
    // frame 3.
    EXPECT_TRUE(network.asked.empty());
    runner.runFrame(3);
    ASSERT_EQ(network.asked.size(), 1u);
    EXPECT_EQ(network.asked[0], std::make_tuple(std::string("duel"), 2, 4, 17));
}

// The plain matchmaking goes first on purpose. A finished handshake after it begins nothing, which
// shows that only the host form makes the script wait for one.
TEST_F(NetScriptCommandsTest, AHostDecidesMatchmakingBeginsItsSessionOnceTheHandshakeHasFinished)
{
    SessionRecordingNetwork& network = installGameNetwork<SessionRecordingNetwork>();
    InputScriptError error;
    const std::optional<InputScript> script
        = parse("frame 2 net matchmake 2 2 5\nframe 3 net matchmake 2 2 5 host\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    network.post(IGameNetwork::HANDSHAKE_FINISHED_ONLINE);
    EXPECT_TRUE(network.begun.empty()) << "a plain matchmaking has no handshake to wait for";
    runner.runFrame(3);
    EXPECT_EQ(network.hostDecidesAsked, (std::vector<bool> { false, true }));
    // A started handshake is not enough. Beginning the session here would be too early, so the
    // list must still be empty.
    network.post(IGameNetwork::HANDSHAKE_STARTED);
    EXPECT_TRUE(network.begun.empty()) << "the handshake is still running";
    network.post(IGameNetwork::HANDSHAKE_FINISHED_ONLINE);
    EXPECT_EQ(network.begun, (std::vector<bool> { false })) << "the start goes on, with its broadcast";
}

// The matchmaking's game is a co-op game; its scenario is the one the line names, none without.
TEST_F(NetScriptCommandsTest, AMatchmakingNamingAScenarioMakesItTheCoopGamesScenario)
{
    SessionRecordingNetwork& network = installGameNetwork<SessionRecordingNetwork>();
    InputScriptError error;
    const std::optional<InputScript> script
        = parse("frame 2 net matchmake 2 2 5 scenario 25\nframe 3 net matchmake 2 2 5\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    EXPECT_EQ(gameType(), GAME_TYPE_COOP);
    EXPECT_EQ(currentScenarioId(), 25);
    runner.runFrame(3);
    EXPECT_EQ(gameType(), GAME_TYPE_COOP);
    EXPECT_EQ(currentScenarioId(), -1);
    EXPECT_EQ(network.hostDecidesAsked, (std::vector<bool> { false, false }));
    // The game type and scenario are global too and TearDown does not touch them, so the test
    // leaves a campaign game behind in place of its co-op game.
    newGame(GAME_TYPE_CAMPAIGN);
}

// The peers ask in the order b, a and are answered in the order a, b.
TEST_F(NetScriptCommandsTest, AcceptAnswersEveryPeerAskingToJoinInIdOrder)
{
    SessionRecordingNetwork& network = installGameNetwork<SessionRecordingNetwork>();
    InputScriptError error;
    const std::optional<InputScript> script = parse("frame 2 net accept\nframe 3 net accept\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    // With nobody asking, the command finishes without waiting for a peer. The line for frame 3
    // then answers the two that came since, each once.
    EXPECT_TRUE(network.accepted.empty());
    network.askToJoin("peer-b");
    network.askToJoin("peer-a");
    runner.runFrame(3);
    EXPECT_EQ(network.accepted, (std::vector<std::string> { "peer-a", "peer-b" }));
}

} // namespace
