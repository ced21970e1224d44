// The map vote: candidates in player-number order on every peer, proposals outside the map
// table read as none, texts that end at their fields, and exactly one counted draw.
#include "game/menus/MapVote.h"

#include "game/menus/MapVoteScreen.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Feeds hand-built match records to MapVote and checks the draw count, the game state, the vote
// text and the page change that follow. Two shared stores carry the input: storeRecords refills
// the match records in a chosen order, and markReady sets lobby flags by player number. Both must
// be in place before candidates, everyoneReady or a page refresh reads them. Seeding the synced
// random generator also restarts its draw count, so tests that count draws seed first.
class MapVoteTest : public MenuFixture {
protected:
    // The match's records as one peer stored them, in the given player order.
    void storeRecords(const std::vector<int32_t>& order)
    {
        // Emptied first, so that a later call leaves just its own records in the store.
        resetMatchPlayerSetupsForTests();
        for (int32_t player : order)
            addMatchPlayerSetup(record(player, player + 2, "Base " + std::to_string(player), "key" + std::to_string(player),
                "image" + std::to_string(player)));
    }
    static void markReady(const std::vector<int32_t>& players)
    {
        // Flags are keyed by player number, not by place in the record list. Marks add up: a
        // second call keeps the first call's players ready.
        for (int32_t player : players)
            lobbyFlags()[player] = MapVote::readyFlag;
    }
};

TEST_F(MapVoteTest, EveryPeerDrawsTheSameRecordWhateverOrderItStoredTheRecordsIn)
{
    // Each peer keeps its own record first: these are the lists of players 1 to 4 of one match.
    const std::vector<std::vector<int32_t>> peers { { 1, 2, 3, 4 }, { 2, 1, 3, 4 }, { 3, 1, 2, 4 }, { 4, 1, 2, 3 } };
    constexpr int32_t seed = 1234;
    // drawWinner answers -1 when nothing can be drawn, so -2 cannot be mistaken for a result and
    // means that no peer has drawn yet.
    int32_t agreed = -2;
    for (const std::vector<int32_t>& order : peers) {
        storeRecords(order);
        // Seeded again for each order, since each pass plays another peer that starts from the
        // same seed.
        setSyncedRandomSeed(seed);
        const int32_t winner = MapVote::drawWinner(MapVote::candidates());
        EXPECT_EQ(syncedRandomCount(), 1) << "one counted draw, peer " << order[0];
        if (agreed == -2)
            agreed = winner;
        EXPECT_EQ(winner, agreed) << "peer " << order[0];
        // storeRecords proposes map type player + 2. If player 3 wins, the map type must be 5 and
        // the name "Base 3", which ties the returned player number to the record that was copied.
        EXPECT_EQ(gameState().terrainMapType, agreed + 2);
        EXPECT_EQ(gameState().baseName, "Base " + std::to_string(agreed));
        EXPECT_EQ(gameState().baseKey, "key" + std::to_string(agreed));
        EXPECT_EQ(gameState().baseImage, "image" + std::to_string(agreed));
    }
}

TEST_F(MapVoteTest, WithoutACandidateNothingIsDrawn)
{
    setSyncedRandomSeed(7);
    // Neither 0 nor -1, so a write of either would show below.
    gameState().terrainMapType = 4;
    EXPECT_EQ(MapVote::drawWinner(MapVote::candidates()), -1);
    EXPECT_EQ(syncedRandomCount(), 0);
    EXPECT_EQ(gameState().terrainMapType, 4) << "the game state is left as it was";
}

TEST_F(MapVoteTest, AProposedMapTypeIsUsedOnlyWhenTheMapTableHasIt)
{
    struct Case {
        int32_t proposed;
        int32_t used;
    };
    // The accepted range is 0 to 19, with -1 and 20 just outside it. Because 20 follows 19, the -1
    // expected for it must be written anew and cannot be left over from an earlier case.
    const Case cases[] = { { INT_MIN, -1 }, { -7, -1 }, { -1, -1 }, { 0, 0 }, { 6, 6 }, { 19, 19 }, { 20, -1 },
        { INT_MAX, -1 } };
    for (const Case& c : cases) {
        MapVote::copyWinner(record(1, c.proposed));
        EXPECT_EQ(gameState().terrainMapType, c.used) << c.proposed;
    }
}

TEST_F(MapVoteTest, BaseTextsEndAtTheirFieldsEvenWithoutTheirEndMark)
{
    // The record starts with empty texts; the fills below then cover each field to its last byte.
    MatchPlayerSetup setup = record(1, 0);
    // Every byte of the three texts is a letter: none of them carries its end mark.
    std::memset(setup.bytes.data() + MatchPlayerSetup::baseKeyOffset, 'k', MatchPlayerSetup::baseKeySize);
    std::memset(setup.bytes.data() + MatchPlayerSetup::baseNameOffset, 'n', MatchPlayerSetup::baseNameSize);
    std::memset(setup.bytes.data() + MatchPlayerSetup::baseImageOffset, 'i', MatchPlayerSetup::baseImageSize);
    MapVote::copyWinner(setup);
    // A copy that looked for a zero byte would read on past the field. Each text has its own
    // letter, so bytes taken from a neighbouring text would show as well as a wrong length.
    EXPECT_EQ(gameState().baseKey, std::string(MatchPlayerSetup::baseKeySize, 'k'));
    EXPECT_EQ(gameState().baseName, std::string(MatchPlayerSetup::baseNameSize, 'n'));
    EXPECT_EQ(gameState().baseImage, std::string(MatchPlayerSetup::baseImageSize, 'i'));
}

TEST_F(MapVoteTest, TheTextShowsEachProposalInPlayerOrderWithItsReadyMark)
{
    resetMatchPlayerSetupsForTests();
    // Type 25 is outside the map table and the record has no base name, so "Random Location" is
    // shown.
    addMatchPlayerSetup(record(3, 25));
    addMatchPlayerSetup(record(1, 4));
    // With no map type the base name is shown, and its tags must appear as typed.
    addMatchPlayerSetup(record(2, -1, "<b>Fort</b>"));
    markReady({ 2 });
    EXPECT_EQ(MapVote::voteText(MapVote::candidates()),
        "Player 1: Map 4\nPlayer 2: <b>Fort</b> (ready)\nPlayer 3: Random Location");
}

TEST_F(MapVoteTest, OnlyAllPlayersReadyMakeTheVoteComplete)
{
    storeRecords({ 2, 1 });
    // Taken once: the flags set later must still count, so everyoneReady has to read them at the
    // time of the call.
    const auto list = MapVote::candidates();
    EXPECT_FALSE(MapVote::everyoneReady(list));
    markReady({ 1 });
    EXPECT_FALSE(MapVote::everyoneReady(list));
    lobbyFlags()[2] = 0;
    EXPECT_FALSE(MapVote::everyoneReady(list)) << "a flag other than 1 is not ready";
    markReady({ 2 });
    EXPECT_TRUE(MapVote::everyoneReady(list));
    // A plain "all are ready" test is true for an empty list, so this case needs its own answer.
    EXPECT_FALSE(MapVote::everyoneReady({})) << "no candidate, no vote";
}

// The page in a live match: the draw happens once, whatever refreshes run, and shows the lobby.
TEST_F(MapVoteTest, ThePageDrawsOncePerLobbyAndThenShowsTheLobbyPage)
{
    network->live = true;
    storeRecords({ 1, 2 });
    MainMenu menu(MainMenu::mapVotePage);
    auto* page = dynamic_cast<MapVoteScreen*>(menu.getShownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getClassName(), "MapVoteScreen");
    setSyncedRandomSeed(99);
    page->refreshVotes();
    markReady({ 2 });
    page->refreshVotes();
    EXPECT_EQ(syncedRandomCount(), 0) << "player 1 is not ready";
    // No refresh stands between this call and the checks, so marking the last player ready must
    // itself lead to the draw.
    page->markReady();
    EXPECT_EQ(lobbyFlags()[1], MapVote::readyFlag) << "the local player (first record) is marked";
    EXPECT_EQ(syncedRandomCount(), 1);
    EXPECT_TRUE(page->hasDrawn());
    EXPECT_EQ(menu.getState(), MainMenu::lobbyPage);
    for (int i = 0; i < 3; ++i)
        page->refreshVotes();
    // The flags are still set from the first vote, so this showing belongs to the same lobby.
    menu.setState(MainMenu::mapVotePage);
    EXPECT_EQ(menu.getPageLayer(MainMenu::mapVotePage), page) << "the menu keeps the page";
    EXPECT_EQ(syncedRandomCount(), 1) << "refreshes and a second showing in the same lobby draw nothing";
    // A new match's lobby starts with nobody ready: its vote draws again.
    lobbyFlags().clear();
    // The menu already stands on the vote page; going by way of another page makes the next call a
    // new showing, now with no flags set.
    menu.setState(MainMenu::modePage);
    menu.setState(MainMenu::mapVotePage);
    markReady({ 1, 2 });
    page->refreshVotes();
    // The generator was not seeded again, so the count goes on from 1.
    EXPECT_EQ(syncedRandomCount(), 2);
}

} // namespace
