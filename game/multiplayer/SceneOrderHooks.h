// SceneOrderHooks: the battle scene's orders leave through the lockstep queue. A commander order
// (build, remove) is a record of the local player on the picked block face; a hero order (move,
// hold, attack, capture, eat) is a record of the local hero on the picked face or on the
// picked character. Blocks are named by id, cell and face, characters by simulation id.
//
// An order whose block, hero or character is gone is not filed (logged). Threads: the game
// thread only.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/world/EnvironmentHooks.h"

class Terrain;

// Fills the scene's order hook.
void installSceneOrderHooks();

// Files the order on the terrain's blocks and characters; the record, or null when nothing was
// filed.
ActionRecord* queueSceneOrder(const SceneOrder& order, Terrain* terrain);
