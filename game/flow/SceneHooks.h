// SceneHooks: what the battle scene asks of the game state - the phase and sub-state, the
// game's event dispatcher, the match's settings and commanders, the barracks and base points
// of its set-up, the current scenario and its end, the local commander's state, selected
// buildable and hero - and the scene's registration as the game state's `environment`.
//
// Threads: the game thread only.
#pragma once

#include "game/world/EnvironmentHooks.h"

#include <cstdint>
#include <vector>

class Environment;
class PlayerCommander;

// Fills the game state's part of the battle scene's hooks.
void installSceneHooks();

// The commanders on the scene's terrain let go of it and of their barracks, hero and squad on
// it, which go with the scene.
void releaseSceneFromCommanders(const Environment& environment);

// The match's settings as the battle set-up reads them from the game state: the map's size,
// layout and type, a loaded game's bytes and stored hour, and the endless scenario.
MatchSettings sceneMatchSettings();
// One commander of the list as the set-up reads it.
SceneCommander sceneCommanderOf(const PlayerCommander& commander);
