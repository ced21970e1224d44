/*
 * Checks that what a live match starts from can be captured, written as text parameters, read back
 * and used to build the same commanders offline. The first test follows that trip from
 * currentMatchStart through matchStartParameters to readMatchStart. The second gives the captured
 * record to startReplayedMatch and compares the commanders with the live ones, and the third feeds
 * damaged parameters to the reader. The replayed start is global, so the fixture clears it before
 * the base class tears down the rest.
 */
#include "game/flow/MatchStartRecord.h"

#include "tests/game/flow/GameFlowTestSupport.h"

#include <string>
#include <vector>

namespace {

// The commander values that the live match and its replay must agree on. It copies values and
// holds no pointers, so it can be kept across the reset between the two.
struct CommanderView {
    int32_t playerNumber;
    int32_t team;
    int32_t race;
    // How many hero types the commander has, not which ones.
    int32_t heroTypes;
    bool local;

    friend bool operator==(const CommanderView&, const CommanderView&) = default;
};

std::vector<CommanderView> commanderViews()
{
    std::vector<CommanderView> views;
    for (const PlayerCommander* commander : commanders())
        views.push_back({ commander->playerNumber, commander->team, commander->race,
            static_cast<int32_t>(commander->heroTypes.size()), commander == getLocalCommander() });
    return views;
}

class MatchStartRecordTest : public GameFlowTest {
protected:
    void TearDown() override
    {
        setReplayedMatchStart(std::nullopt);
        GameFlowTest::TearDown();
    }

    // A live co-op match of players 1 and 2, the local one 2; player 1 sent race 2.
    void startLiveMatch()
    {
        network->matchActive = true;
        network->localPlayer = 2;
        network->addNumberedPlayer(1, "one");
        network->addNumberedPlayer(2, "me");
        MatchPlayerSetup sent = MatchPlayerSetup::placeholder(1, false);
        sent.bytes[0] = 1;
        sent.setInt32At(MatchPlayerSetup::raceOffset, 2);
        sent.setInt32At(MatchPlayerSetup::levelOffset, 4);
        // Must be in place before newGame: the race 2 and level 4 found later in the match's
        // set-ups come from here.
        receivedLobbySetups()[1] = sent;
        newGame(GAME_TYPE_COOP);
    }
};

TEST_F(MatchStartRecordTest, ALiveMatchsStartTravelsAsParametersAndReadsBackTheSame)
{
    EXPECT_FALSE(currentMatchStart().has_value()) << "no live match";
    startLiveMatch();
    const std::optional<MatchStartRecord> start = currentMatchStart();
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->gameType, GAME_TYPE_COOP);
    EXPECT_EQ(start->localPlayer, 2);
    EXPECT_TRUE(start->online);
    ASSERT_EQ(start->setups.size(), 2u);
    EXPECT_EQ(start->setups.at(1).int32At(MatchPlayerSetup::raceOffset), 2);
    EXPECT_EQ(start->setups.at(1).int32At(MatchPlayerSetup::levelOffset), 4);
    // A negative number gives the first record of the list, so this also shows that the local
    // player 2 comes before player 1 there.
    EXPECT_EQ(start->setups.at(2).bytes, findMatchPlayerSetup(-1)->bytes);

    const auto parameters = matchStartParameters(*start);
    EXPECT_EQ(parameters.at("match.gameType"), "1");
    // Each byte is written as two hexadecimal digits.
    EXPECT_EQ(parameters.at("match.setup.1").size(), 2 * MatchPlayerSetup::byteSize);
    std::string error;
    const std::optional<MatchStartRecord> read = readMatchStart(parameters, 2, { 1, 2 }, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(*read == *start);
}

TEST_F(MatchStartRecordTest, AReplayedStartBuildsTheMatchsCommandersOffline)
{
    startLiveMatch();
    const std::vector<CommanderView> live = commanderViews();
    ASSERT_EQ(live.size(), 2u);
    const MatchStartRecord start = *currentMatchStart();

    // Everything is reset and the catalogues, network and hooks are built again, so that the
    // replay has nothing but the captured record to work from.
    resetAll();
    buildRaceCatalogue();
    buildEquipmentCatalogue();
    network = &installGameNetwork<PlayersNetwork>();
    installGameStateHooks();
    // The replay's network: the recorded numbers, offline.
    network->connected = false;
    network->onlineMatch = false;
    network->localPlayer = 2;
    // The live players were named "one" and "me"; CommanderView leaves names out, so empty ones do
    // not disturb the comparison.
    network->addNumberedPlayer(1, "");
    network->addNumberedPlayer(2, "");
    startReplayedMatch(start);
    EXPECT_EQ(gameState().gameType, GAME_TYPE_COOP);
    EXPECT_EQ(gameState().localPlayerNumber, 2);
    EXPECT_FALSE(gameState().localSessionMatch) << "the recorded match was online";
    EXPECT_EQ(commanderViews(), live);
    EXPECT_EQ(findMatchPlayerSetup(1)->int32At(MatchPlayerSetup::levelOffset), 4);

    // Without the recorded start the same offline network gives the offline player number.
    setReplayedMatchStart(std::nullopt);
    newGame(GAME_TYPE_COOP);
    EXPECT_EQ(gameState().localPlayerNumber, OFFLINE_PLAYER_NUMBER);
}

TEST_F(MatchStartRecordTest, ParametersWithoutAMatchStartReadAsNoneAndBadOnesAreRefusedWithTheReason)
{
    MatchPlayerSetup one = MatchPlayerSetup::placeholder(1, true);
    MatchPlayerSetup two = MatchPlayerSetup::placeholder(2, false);
    MatchStartRecord record;
    record.gameType = GAME_TYPE_SANDBOX;
    record.localPlayer = 1;
    record.setups = { { 1, one }, { 2, two } };
    const auto good = matchStartParameters(record);
    // Not empty at first, so the checks below show that the reader clears an old reason.
    std::string error = "stale";
    // A missing result has two meanings: with an empty error the parameters hold no match start,
    // with a filled one they were refused.
    EXPECT_FALSE(readMatchStart({}, 1, { 2 }, error).has_value());
    EXPECT_TRUE(error.empty()) << "an offline run's or an older log's header";
    EXPECT_FALSE(readMatchStart({ { "map", "ridge" } }, 1, { 2 }, error).has_value());
    EXPECT_TRUE(error.empty());
    // The local number is 1 and the list names 2 alone, so the local player's set-up is accepted
    // without being listed.
    ASSERT_TRUE(readMatchStart(good, 1, { 2 }, error).has_value()) << error;

    const std::string hexOne = good.at("match.setup.1");
    struct Case {
        const char* name;
        std::string key;
        std::string value; // empty: the key is removed
        const char* reason;
    };
    // 4294967296 is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits. The
    // short set-up lacks two digits, which is one byte.
    const Case cases[] = {
        { "game type beyond 3", "match.gameType", "4", "game type" },
        { "game type not a number", "match.gameType", "2x", "game type" },
        { "negative game type", "match.gameType", "-1", "game type" },
        { "scenario beyond 32 bits", "match.scenario", "4294967296", "scenario" },
        { "no scenario", "match.scenario", "", "scenario" },
        { "online flag 2", "match.online", "2", "online" },
        { "short set-up", "match.setup.2", hexOne.substr(2), "hexadecimal" },
        { "set-up with a non-hex digit", "match.setup.2", "g" + hexOne.substr(1), "hexadecimal" },
        { "set-up of an unnamed player", "match.setup.7", good.at("match.setup.2"), "does not name" },
        { "set-up key without a number", "match.setup.x", hexOne, "names no player" },
        { "set-up naming another player", "match.setup.2", hexOne, "names player 1" },
        { "no local set-up", "match.setup.1", "", "local player" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a single change is what causes the refusal.
        auto parameters = good;
        if (c.value.empty())
            parameters.erase(c.key);
        else
            parameters[c.key] = c.value;
        error.clear();
        EXPECT_FALSE(readMatchStart(parameters, 1, { 2 }, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
