// CommanderList: the game state's list of the battle's commanders, in the order every peer
// updates them, and the look-up by player number.
#pragma once

#include <cstdint>
#include <vector>

class PlayerCommander;

// The commanders of the current game (not owned here: the game state builds and frees them).
// Game thread.
std::vector<PlayerCommander*>& commanders();
// The first commander of the list with that player number, or null (also for an empty list).
PlayerCommander* findCommander(int32_t playerNumber);
// Empties the list. For tests.
void resetCommandersForTests();
