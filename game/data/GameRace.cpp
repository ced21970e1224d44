/*
 * Turns a constant table of five races into buildable catalogue entries and keeps them in one list
 * for the whole process. buildRaceCatalogue fills the list through createGameRace; getGameRace and
 * getRaceCount see only what the list holds, so they depend on that call. Colours and music names
 * come straight from the table and need no list. A shared counter picks the music track when the
 * caller leaves the choice open.
 */
#include "game/data/GameRace.h"

#include "game/data/CatalogueTable.h"

#include <memory>
#include <vector>

namespace {

// A row's position is the race index, and createGameRace also uses it as the unlock level, so
// moving a row changes both. The music and colour fields are not copied into the entry; they are
// read from here by index.
struct RaceRow {
    const char* name;
    const char* homePlanet;
    const char* leaderboardId;
    const char* music;
    std::array<float, 3> colour;
    int32_t effectColour;
    const char* story;
};

constexpr int32_t WHITE = 0xffffff;
constexpr std::array<float, 3> WHITE_COLOUR { 255.0f, 255.0f, 255.0f };

// clang-format off
const RaceRow kRaces[RACE_COUNT] = {
    { "Derad Uza", "Earth III", "grp.LEADERBOARD_HUMANS_VS", "in_game_humans", { 255, 204, 51 }, 0xfff099,
      "For thousands of years, humans have been colonizing distant worlds. The colony ship Derad Uza was the "
      "last of them to leave Earth III, and the first to vanish.\n\n"
      "A wormhole opened in its path and pulled the whole colony through into the Quadrane, a cluster of block "
      "worlds that no human chart had ever shown. Cut off from home, the colonists dug in, built walls from the "
      "ground beneath them and learned to hold what they had.\n\n"
      "In battle, humans are easy to kill, but their long-range weapons and turret blocks make a well-built base "
      "very hard to break." },
    { "Goblocks", "Gobbo", "grp.LEADERBOARD_GOBLOCKS_VS", "in_game_goblocks", { 255, 78, 0 }, 0xffc200,
      "Goblocks are a brash and aggressive race. On Gobbo every argument ends in a fight, and every fight ends in "
      "a bigger one.\n\n"
      "When the first strangers fell out of the sky, the Goblocks did not ask where they came from. They asked "
      "what they had that was worth taking, and they went to take it.\n\n"
      "In battle, Goblocks come in large numbers and fight up close, and their equipment works brilliantly right "
      "up to the moment it blows itself up." },
    { "Zomblocks", "Z", "grp.LEADERBOARD_ZOMBLOCKS_VS", "in_game_zomblocks", { 158, 234, 45 }, 0xeeff00,
      "No one knows for sure what tragedy befell the planet known as Z. Its cities still stand, but nothing that "
      "walks their streets is alive.\n\n"
      "The Zomblocks do not build and do not bargain. They spread, and every world they reach adds to their "
      "numbers.\n\n"
      "In battle, Zomblocks have no ranged units and no building blocks, but they come in huge numbers, and their "
      "stacked totems give every nearby unit a combat bonus." },
    { "Viravadis", "Mecha", "grp.LEADERBOARD_VIRAVADIS_VS", "in_game_blockbots", { 0, 255, 255 }, 0xffffff,
      "Mecha was once a planet filled with life. Its people built machines to tend their forests, and the "
      "machines tended them until nothing was left to tend.\n\n"
      "Now the Viravadis build only more of themselves, and they have turned their attention to the worlds "
      "beyond Mecha.\n\n"
      "In battle, the Viravadis send a steady stream of well-equipped and very mobile units that strike wherever "
      "a defence is thin." },
    { "Blockoids", "B'ock", "grp.LEADERBOARD_BLOCKOIDS_VS", "in_game_blockoids", { 136, 255, 255 }, 0xffffff,
      "Blockoids are an ancient and advanced race, nearly as old as the Quadrane itself. They watched the other "
      "races rise, and for a long time they were content to watch.\n\n"
      "The wormholes that brought the newcomers have woken them. The Blockoids mean to restore the order of the "
      "Quadrane, whatever the others think of it.\n\n"
      "In battle, Blockoids field few units, but each is very tough and carries many weapons and pieces of "
      "equipment." },
};
// clang-format on

CatalogueTable<GameRace>& raceList()
{
    // Created on first use and never deleted, so static destruction at exit cannot pull the list
    // away from code that still uses it.
    static auto* races = new CatalogueTable<GameRace>();
    return *races;
}

int32_t& musicCounter()
{
    static int32_t counter = 0;
    return counter;
}

bool isRaceIndex(int32_t index)
{
    // Guards the reads of kRaces. It tests against the table's size, so the answer is the same
    // whether or not the catalogue was built.
    return index >= 0 && index < RACE_COUNT;
}

} // namespace

GameRace::GameRace(int32_t index)
    : BuildableObject(index)
{
    className = "GameRace";
    kind = BUILDABLE_RACE;
    race = index;
}

GameRace* createGameRace(int32_t index)
{
    if (!isRaceIndex(index)) {
        return nullptr;
    }
    const RaceRow& row = kRaces[index];
    auto* entry = new GameRace(index);
    entry->name = row.name;
    entry->description = row.story;
    entry->homePlanet = row.homePlanet;
    entry->leaderboardId = row.leaderboardId;
    entry->automatchScore = DEFAULT_AUTOMATCH_SCORE;
    entry->unlockLevel = index;
    if (index != RACE_HUMANS) {
        // The price is 7500 for every race but RACE_HUMANS, whose price stays as the base
        // constructor left it.
        entry->unlockPrice->set("rare_minerals", RACE_UNLOCK_PRICE);
    }
    // Both calls come last, when name, level and price have been filled in.
    entry->resetUnlocked();
    entry->onDefinitionComplete();
    return entry;
}

// Nothing is cleared first, so positions equal race indexes only if the list starts empty. A
// second call in a row would put races 0 to 4 at positions 5 to 9 and make the count 10.
void buildRaceCatalogue()
{
    for (int32_t index = 0; index < RACE_COUNT; ++index) {
        raceList().entries.emplace_back(createGameRace(index));
    }
}

GameRace* getGameRace(int32_t index)
{
    return raceList().at(index);
}

int32_t getRaceCount()
{
    return static_cast<int32_t>(raceList().entries.size());
}

// Pointers handed out by getGameRace must not be used after this.
void releaseRaceCatalogue()
{
    raceList().release();
}

std::array<float, 3> getRaceColor(int32_t index)
{
    return isRaceIndex(index) ? kRaces[index].colour : WHITE_COLOUR;
}

int32_t getRaceEffectColour(int32_t index)
{
    return isRaceIndex(index) ? kRaces[index].effectColour : WHITE;
}

std::string getInGameMusicName(int32_t index, int32_t n)
{
    if (!isRaceIndex(index)) {
        return "";
    }
    if (n < 0) {
        // The counter is shared by all races: starting from 0, race 0 gets "in_game_humans1.caf"
        // and a following call for race 1 gets "in_game_goblocks2.caf". An unknown index has
        // already returned and uses up no turn, and neither does a call with n of 0 or more.
        n = musicCounter()++;
        if (musicCounter() < 0) {
            musicCounter() = 0;
        }
    }
    // n is not negative here, so the remainder is 0 or 1; n = 5 leaves 1 and gives track 2.
    return std::string(kRaces[index].music) + std::to_string(n % 2 + 1) + ".caf";
}

void resetInGameMusicCounterForTests()
{
    // The next call with a negative n gives track 1 again.
    musicCounter() = 0;
}
