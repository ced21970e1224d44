// CommanderOrderHooks: the action controller's way to a commander's record handlers. A player
// record reaches the commander it names: with no object PlayerCommander::performAction, with a
// unit performActionOnUnit, with a whole block performActionOnBlock, with a face
// performActionOnFace with that face.
//
// The record is a peer's bytes: one whose acting player is not the commander's, or whose
// action type the commander does not carry out, is refused (logged) the same way on every
// peer before any handler runs.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/units/PlayerCommander.h"

void installCommanderOrderHooks();

// What the commander is handed of a record.
CommanderRecord commanderRecordOf(const ActionRecord& record);
// Whether the record may reach that commander (see above); logs a refusal.
bool isCommanderRecordAccepted(const PlayerCommander& commander, const ActionRecord& record);
