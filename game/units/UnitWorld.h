// UnitWorld: what the fielded units read of the layers above them - the game state's scene
// view mode, the current scenario's id, and the presentation of their equipment blow-ups and
// blocked hits (explosions, pixel bursts, positioned sounds).
//
// The units sit below the game flow and the effects' owners, so each value comes through one
// hook here; the game flow and the presentation fill them. An unfilled hook answers neutrally:
// scene view mode 6 (as after a reset), no current scenario (id -1), nothing shown or heard.
//
// Threads: the game thread only. The presentation hooks never feed back into the simulation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Terrain;
class TerrainCharacter;

struct UnitWorld {
    // --- game state -------------------------------------------------------------------------
    std::function<int32_t()> sceneViewMode;
    // The id of the current scenario, or -1 without one.
    std::function<int32_t()> currentScenarioId;
    // The level of the current scenario, or -1 without one.
    std::function<int32_t()> currentScenarioLevel;

    // --- presentation -----------------------------------------------------------------------
    // An explosion of the kind and scale with its sound, placed on the terrain at the point.
    std::function<void(
        Terrain& terrain, int32_t kind, float scale, const std::string& sound, float x, float y, float z)>
        showExplosion;
    // A burst of pixel particles at the point (count, colour, speed, spread, size).
    std::function<void(Terrain& terrain, int32_t count, int32_t red, int32_t green, int32_t blue, float x, float y,
        float z, float speed, float spread, float size)>
        burstPixels;
    std::function<void(const std::string& sound, float x, float y, float z)> playSoundAt;
    // The hero's voice line of its type (local player only).
    std::function<void(int32_t heroTypeId)> playHeroVoice;
    // The in-match controls: a label for the new hero as their first child, and the fading
    // out (then removal) of their child of that name. Unset: no controls.
    std::function<void(TerrainCharacter& hero)> addHeroLabel;
    std::function<void(const std::string& name)> fadeOutControl;
    // A script's move marker holds its on-screen label (the controls' child of that name): it
    // stays shown, fading in again and bobbing, until the marker is reached.
    std::function<void(const std::string& name)> holdControl;
};

// The scene view mode of a game state just reset.
inline constexpr int32_t DEFAULT_SCENE_VIEW_MODE = 6;

UnitWorld& unitWorld();
// Every hook back to unset. For tests and the world reset.
void resetUnitWorldForTests();

// Neutral answers of the game-state hooks.
int32_t unitSceneViewMode();
int32_t unitCurrentScenarioId();
int32_t unitCurrentScenarioLevel();
