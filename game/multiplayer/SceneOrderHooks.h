// SceneOrderHooks: the battle scene's orders leave through the lockstep queue. A commander order
// (build, remove) is a record of the local player on the picked block face; a hero order (move,
// hold, attack, capture, eat) is a record of the local hero on the picked face or on the
// picked character. Blocks are named by id, cell and face, characters by simulation id.
//
// An order whose block, hero or character is gone is not filed (logged). The records carried
// out come back to the scene: a ping shows its callout there (`Environment::showPing`).
// Threads: the game thread only.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/world/EnvironmentHooks.h"

class Terrain;
struct PingRecord;

// Fills the scene's order hook and the action controller's ping hook.
void installSceneOrderHooks();

// What the scene reads of a carried-out record as a ping: the action type, the object's cell
// bytes and face code, and the first parameter (the callout type). Any record reads as some
// ping record; the scene shows only action type 3 on a cell of its grid with a finite type.
PingRecord pingRecordOf(const ActionRecord& record);

// Files the order on the terrain's blocks and characters; the record, or null when nothing was
// filed.
ActionRecord* queueSceneOrder(const SceneOrder& order, Terrain* terrain);
