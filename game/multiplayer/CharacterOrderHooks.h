// CharacterOrderHooks: the action controller's way to a character's order handlers. A unit
// record reaches the character it names as an order: with no object its plain handler, with a
// unit the unit handler, with a whole block the order hook, with a face the block handler with
// that face.
#pragma once

void installCharacterOrderHooks();
