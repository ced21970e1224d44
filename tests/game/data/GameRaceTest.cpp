/*
 * Checks the race catalogue: the values listed for the five races, their unlock prices, the
 * fallbacks for bad indices and the choice of battle music. The fixture registers the currencies,
 * resets the music counter and builds the catalogue before each test, then takes all of it down in
 * reverse. The counter is shared by the races, so the music test depends on the order of its
 * calls.
 */
#include "game/data/GameRace.h"

#include "GameDataTestSupport.h"
#include "game/data/GameCurrency.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GameRaceTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        // The counter outlives a single test, and the alternation test expects to begin with the
        // first track.
        resetInGameMusicCounterForTests();
        buildRaceCatalogue();
    }
    void TearDown() override
    {
        releaseRaceCatalogue();
        resetInGameMusicCounterForTests();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

// One expected row for each race. storyStart holds only the opening of the description, and the
// colour parts run from 0 to 255, not from 0 to 1.
struct RaceCase {
    int32_t index;
    const char* name;
    const char* homePlanet;
    const char* leaderboard;
    const char* storyStart;
    std::array<float, 3> colour;
    int32_t effectColour;
    const char* firstTrack;
};

TEST_F(GameRaceTest, RacesHoldTheirListedValues)
{
    const RaceCase cases[] = {
        { 0, "Derad Uza", "Earth III", "grp.LEADERBOARD_HUMANS_VS",
            "For thousands of years, humans have been colonizing distant worlds.", { 255, 204, 51 }, 0xfff099,
            "in_game_humans1.caf" },
        { 1, "Goblocks", "Gobbo", "grp.LEADERBOARD_GOBLOCKS_VS", "Goblocks are a brash and aggressive race.",
            { 255, 78, 0 }, 0xffc200, "in_game_goblocks1.caf" },
        { 2, "Zomblocks", "Z", "grp.LEADERBOARD_ZOMBLOCKS_VS",
            "No one knows for sure what tragedy befell the planet known as Z.", { 158, 234, 45 }, 0xeeff00,
            "in_game_zomblocks1.caf" },
        { 3, "Viravadis", "Mecha", "grp.LEADERBOARD_VIRAVADIS_VS", "Mecha was once a planet filled with life.",
            { 0, 255, 255 }, 0xffffff, "in_game_blockbots1.caf" },
        { 4, "Blockoids", "B'ock", "grp.LEADERBOARD_BLOCKOIDS_VS",
            "Blockoids are an ancient and advanced race, nearly as old as the Quadrane itself.", { 136, 255, 255 },
            0xffffff, "in_game_blockoids1.caf" },
    };
    EXPECT_EQ(getRaceCount(), 5);
    for (const RaceCase& c : cases) {
        GameRace* race = getGameRace(c.index);
        ASSERT_NE(race, nullptr) << c.index;
        EXPECT_EQ(race->getClassName(), "GameRace");
        EXPECT_EQ(race->name, c.name);
        EXPECT_EQ(race->homePlanet, c.homePlanet);
        EXPECT_EQ(race->leaderboardId, c.leaderboard);
        EXPECT_EQ(race->description.rfind(c.storyStart, 0), 0u) << c.index;
        // A blank line has to separate the story from the part about battle, so the text is
        // searched with both line breaks.
        EXPECT_NE(race->description.find("\n\nIn battle, "), std::string::npos) << c.index;
        EXPECT_EQ(race->automatchScore, 1000);
        // Keys are 20000 plus the index, so race 3 has 20003.
        EXPECT_EQ(race->getUniqueKey(), 20000 + c.index);
        EXPECT_EQ(getRaceColor(c.index), c.colour);
        EXPECT_EQ(getRaceEffectColour(c.index), c.effectColour);
        // An explicit battle number of 0 selects the first track and does not rely on the counter.
        EXPECT_EQ(getInGameMusicName(c.index, 0), c.firstTrack);
    }
}

TEST_F(GameRaceTest, OnlyTheHumansAreFreeTheOthersCost7500RareMinerals)
{
    EXPECT_TRUE(getGameRace(0)->unlocked);
    EXPECT_EQ(getGameRace(0)->unlockPrice->getTotal(), 0);
    // Starts at 1 because race 0, the free one, was checked above.
    for (int32_t index = 1; index < 5; ++index) {
        EXPECT_FALSE(getGameRace(index)->unlocked) << index;
        EXPECT_EQ(getGameRace(index)->unlockPrice->get("rare_minerals"), 7500) << index;
    }
}

TEST_F(GameRaceTest, IndicesOutsideTheListGiveNone)
{
    EXPECT_EQ(getGameRace(5), nullptr);
    EXPECT_EQ(getGameRace(-1), nullptr);
    EXPECT_EQ(createGameRace(5), nullptr);
    EXPECT_EQ(createGameRace(-1), nullptr);
    // Colour lookups answer white for a bad index, where the race lookups give null. White is also
    // the real effect colour of races 3 and 4, so the value alone does not reveal a bad index.
    EXPECT_EQ(getRaceColor(7), (std::array<float, 3> { 255, 255, 255 }));
    EXPECT_EQ(getRaceEffectColour(-1), 0xffffff);
    EXPECT_EQ(getInGameMusicName(5, 0), "");
}

TEST_F(GameRaceTest, SuccessiveBattlesAlternateTheTwoTracks)
{
    // With -1 the shared counter picks the track: first, second, then first again, even though the
    // third call is for another race.
    EXPECT_EQ(getInGameMusicName(0, -1), "in_game_humans1.caf");
    EXPECT_EQ(getInGameMusicName(0, -1), "in_game_humans2.caf");
    EXPECT_EQ(getInGameMusicName(2, -1), "in_game_zomblocks1.caf");
    // A given number is used in place of the counter: 0 means the first track, and the odd number
    // 3 means the second.
    EXPECT_EQ(getInGameMusicName(1, 3), "in_game_goblocks2.caf");
}

} // namespace
