// WorldHooks: what the world calls in the layers above it - the lockstep turn machinery, the
// game flow, commanders and scenarios, and the presentation (the game's 3-D layer, effects).
//
// The world sits below units, flow, multiplayer and the HUD, so it cannot call them. Each
// call goes through one hook here; an owner above fills it, and an unfilled hook answers
// neutrally (turn 0, checksum unchanged, no commander, game type 0, no 3-D layer, no effect).
// The simulation reads the lockstep, flow and commander hooks; the presentation hooks must
// never feed anything back into the simulation.
//
// Threads: the game thread only.
#pragma once

#include "game/data/Player.h"

#include <cstdint>
#include <functional>
#include <string>

class Layer3D;
class Terrain;

struct WorldHooks {
    // --- lockstep turn machinery (filled by the lockstep turn queue) ---------------------------
    // The number of the lockstep turn being executed.
    std::function<std::int32_t()> getExecutingTurn;
    // The running lockstep checksum, read by the ">> " lines.
    std::function<std::int32_t()> getChecksum;
    // Adds a value to the running lockstep checksum.
    std::function<void(std::int32_t value)> addToChecksum;

    // --- game flow (filled by the game flow) --------------------------------------------------
    // 0 campaign, 1 co-op, 2 sandbox, 3 base editor.
    std::function<std::int32_t()> gameType;
    // Whether the game screen (a battle) is shown.
    std::function<bool()> isGameScreenShown;
    // Fires the current scenario's trigger; nothing without a scenario.
    std::function<void(std::int32_t kind, float value, float value2, float value3)> fireScenarioTrigger;

    // --- commanders (filled by the units) -------------------------------------------------------
    // The commander of the player counts one more block destroyed by its weapons; false (and
    // nothing counted) when the player has no commander.
    std::function<bool(std::int32_t player)> countBlockDestroyed;
    // The commander of the player counts one more of its blocks lost.
    std::function<void(std::int32_t player)> countBlockLost;

    // --- presentation (filled by the battle scene and the effects) ------------------------------
    // The game's 3-D layer, or null.
    std::function<Layer3D*()> gameLayer3D;
    // One particle of the shared single-particle effects object, without velocity.
    std::function<void(
        std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size, float x, float y, float z)>
        spawnParticle;
    // A burst of particles of the shared single-particle effects object.
    std::function<void(std::int32_t kind, std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b,
        float size, float x, float y, float z, float spread)>
        spawnBurst;

    // --- the battle's screen flash (filled by the HUD) ----------------------------------------
    // Raises the battle's screen flash to at least the level (presentation only).
    std::function<void(float level)> raiseScreenFlash;

    // --- acting blocks and power (filled by the game flow, the commanders and the effects) ----
    // Whether the match is a multiplayer game.
    std::function<bool()> isMultiplayerGame;
    // The current scenario's id (-1 without one).
    std::function<std::int32_t()> currentScenarioId;
    // The local player's number (-1 without one).
    std::function<std::int32_t()> localPlayer;
    // Changes the tech bonus of the player's commander (a human commander's; never below 0).
    std::function<void(std::int32_t player, std::int32_t delta)> changeTechBonus;
    // One particle of the shared single-particle effects object, its velocity raised by
    // (vx, vy, vz). Presentation.
    std::function<void(std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size, float x, float y,
        float z, float vx, float vy, float vz)>
        spawnMovingParticle;
};

// The hooks in use.
WorldHooks& worldHooks();
// Every hook back to unset. For the world reset.
void resetWorldHooks();

// Neutral answers of the hooks.
std::int32_t worldExecutingTurn();
std::int32_t worldChecksum();
void worldAddToChecksum(std::int32_t value);
std::int32_t worldGameType();
bool worldGameScreenShown();
Layer3D* worldLayer3D();
bool worldIsMultiplayerGame();
std::int32_t worldScenarioId();
std::int32_t worldLocalPlayer();

// The scenario trigger a destroyed block fires, with its id.
inline constexpr std::int32_t SCENARIO_TRIGGER_BLOCK_DESTROYED = 5;
