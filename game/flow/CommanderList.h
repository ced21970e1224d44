// CommanderList: the game state's list of the battle's commanders, in the order every peer
// updates them (by team, then player number), the local player's commander that outlives
// every reset, and the list's rebuilding from the network's players.
#pragma once

#include <cstdint>
#include <vector>

class PlayerCommander;

// The commanders of the current game (not owned here: the list builds them and they are
// destroyed through their objects). Game thread.
std::vector<PlayerCommander*>& commanders();
// The first commander of the list with that player number, or null (also for an empty list).
PlayerCommander* findCommander(int32_t playerNumber);
// The local player's commander, or null before the first list was built.
PlayerCommander* getLocalCommander();
void setLocalCommander(PlayerCommander* commander);
// Rebuilds the list and the match's set-up records: the local commander (reused, or made),
// one commander for every other player of the network, then sorted by team and number.
void buildCommanderList();
// Sorts the list by team, then player number, keeping the order of equal ones; of two
// commanders with the same team and number only the later stays, unless the earlier is the
// local commander, and the one dropped is destroyed.
void sortCommanderList();
// Empties the list and destroys the local commander. For tests.
void resetCommandersForTests();
