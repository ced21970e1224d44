// GameRace: a playable race as a catalogue entry that can be locked and bought, with its
// story, home planet, leaderboard, colours and in-game music, and the process-wide race list.
#pragma once

#include "game/data/BuildableObject.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int32_t RACE_UNLOCK_PRICE = 7500;
inline constexpr int32_t DEFAULT_AUTOMATCH_SCORE = 1000;

class GameRace : public BuildableObject {
public:
    explicit GameRace(int32_t index);

    std::string homePlanet;
    std::string leaderboardId;
    int32_t automatchScore = DEFAULT_AUTOMATCH_SCORE;
};

// The race of the index 0..4, owned by the caller; null for any other index.
GameRace* createGameRace(int32_t index);
// Appends races 0 to 4 to the race list.
void buildRaceCatalogue();
// Null for a negative index or one beyond the list.
GameRace* getGameRace(int32_t index);
int32_t getRaceCount();
void releaseRaceCatalogue();

// The team colour (red, green, blue, 0..255); white for an unknown index.
std::array<float, 3> getRaceColor(int32_t index);
// The effect colour as 0xRRGGBB; white for an unknown index.
int32_t getRaceEffectColour(int32_t index);
// The race's music stem + (n mod 2 + 1) + ".caf"; a negative n takes the next value of a
// counter, so successive battles alternate the two tracks. Empty for an unknown index.
std::string getInGameMusicName(int32_t index, int32_t n);
// Resets the alternation counter. For test fixtures.
void resetInGameMusicCounterForTests();
