// BlockOrderHooks: the action controller's way to a block's record handlers. A record naming a
// block reaches that block: with no object Block::performAction, with a whole block
// performActionOnBlock, with a unit performActionOnUnit, with a face performActionOnFace.
//
// The block is handed the record's type, its five parameters and the filing player as the
// acting player; the block answers every type, player and parameter itself (neutrally where it
// does nothing with them), the same way on every peer.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/world/Block.h"

void installBlockOrderHooks();

// What the block is handed of a record: its type, parameters and acting player, the block as
// subject, and the targeting fields of the block's own offered action of that type (none
// without one).
BlockAction blockActionOf(const Block& block, const ActionRecord& record);
