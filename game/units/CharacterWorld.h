// CharacterWorld: what the characters read of the layers above them - the game state's phase,
// play sub-state and local player, the commanders by player number, the lockstep action
// records a character offers, and the camera its icons turn to.
//
// The units sit below the game flow and the action layer, so each value comes through one
// hook here; the game flow fills them when it is set up. An unfilled hook answers neutrally:
// phase 0, attacks stopped (no regeneration, poison or invulnerability run down), no
// commander, an action entry without a record, no camera.
//
// Threads: the game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Block;
class Object;
class PlayerCommander;
class TerrainCharacter;

struct CharacterWorld {
    std::function<int32_t()> gamePhase;
    std::function<int32_t()> playSubState;
    // The commander of the player number, or null.
    std::function<PlayerCommander*(int32_t player)> findCommander;
    std::function<PlayerCommander*()> localCommander;
    // The lockstep action record a character offers (subject the character, subject kind 10,
    // first integer 1, the name when not empty); null leaves the entry without a record.
    std::function<std::unique_ptr<Object>(int32_t type, const std::string& name, TerrainCharacter& subject)>
        makeAction;
    // Queues a record of the commander action type (a build) on the block's face for the
    // lockstep turn, with the block type as its first parameter; true when a record was filed.
    // Unset: none.
    std::function<bool(int32_t actionType, Block& block, int32_t face, float firstParam)> queueBuildOnFace;
    // Where the battle camera stands (presentation only).
    std::function<std::optional<std::array<float, 3>>()> cameraPosition;

    // ---- the unit AI ----
    // The id of the scenario being played, -1 none.
    std::function<int32_t()> currentScenarioId;
};

CharacterWorld& characterWorld();
// Every hook back to unset. For tests and the world reset.
void resetCharacterWorldForTests();
