// PauseStateFields: the game state's pause flag and intro clock, in the fixed order the per-turn
// state hash takes them. Offline the pause flag decides which turns move the world, so it
// is state every replay must repeat; a networked match never pauses and always writes false.
#pragma once

#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"

#include <cstdint>

inline constexpr int32_t PAUSE_STATE_OBJECT_KIND = 13;

template <typename Writer> void writePauseStateFields(Writer& writer)
{
    const GameStateModule& module = gameState();
    writer.beginObject(PAUSE_STATE_OBJECT_KIND, 0);
    writer.writeBool("paused", isWorldPaused());
    writer.writeFloat("introSeconds", module.introSeconds);
}
