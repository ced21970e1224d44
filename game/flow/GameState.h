// GameState: the values of the game state module that the application reads and writes: the
// game type and the game phase.
#pragma once

#include <cstdint>

// Game types: 0 campaign, 1 co-op (a networked match), 2 sandbox, 3 editor; -1 before the
// first game.
inline constexpr int32_t GAME_TYPE_NONE = -1;
// Game phases: 3 reset, 4 preparing or loading, 5 applying loaded data, 6 playing, 7 over;
// 8 is stored only by the application's destructor, as the program quits.
inline constexpr int32_t GAME_PHASE_PREPARING = 4;
inline constexpr int32_t GAME_PHASE_QUIT = 8;

int32_t gameType();
int32_t gamePhase();
// Stores the phase as it is: nothing else happens (no event, nothing freed). The phase
// changes of a running game belong to the game flow's own setter.
void storeGamePhase(int32_t phase);
// Type -1, phase 4. For tests.
void resetGameStateForTests();
// Stores the game type as it is (the game flow's new-game operation).
void storeGameType(int32_t type);
