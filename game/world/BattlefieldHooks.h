// BattlefieldHooks: what the battlefield's build, block actions and barracks call in the layers
// above the world - the match set-up, the commanders, the game phase, and the presentation
// (alerts, messages, sounds, the destruction effect) - and the wall clock of the barracks'
// warnings.
//
// Each call goes through one hook; an unfilled hook answers neutrally (no loading, two players,
// the default grid, no commander, phase 0, no alert, no message, no sound, no effect, the
// system clock). The simulation reads the set-up, commander and phase hooks; the presentation
// hooks and the clock only show text and must never feed anything back.
//
// Threads: the game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Barracks;
class Block;

struct BattlefieldHooks {
    // --- match set-up (filled by the game flow) ---------------------------------------------
    // The number of players in the match's setup list.
    std::function<std::int32_t()> matchPlayerCount;
    // The grid the battle set-up makes from the match settings (width, height, depth).
    std::function<std::array<std::int32_t, 3>()> battlefieldGridSize;

    // --- commanders (filled by the units) -----------------------------------------------------
    // Raises the tech level of the player's commander by one; false when it has none.
    std::function<bool(std::int32_t player)> levelUpCommander;
    // The tech level of the player's commander; none without a commander.
    std::function<std::optional<std::int32_t>(std::int32_t player)> commanderTechLevel;
    // The barracks facing (degrees) of the player's commander; none without a commander.
    std::function<std::optional<float>(std::int32_t player)> commanderBarracksFacing;
    // The player's commander forgets its barracks and enters its defeated state; false when
    // the player has no commander.
    std::function<bool(std::int32_t player, Barracks& barracks)> barracksDestroyed;
    // The game phase (6 while playing).
    std::function<std::int32_t()> gamePhase;

    // --- presentation (filled by the HUD, the sounds and the effects) ---------------------------
    // An alert on the game's 2-D layer at the level.
    std::function<void(const std::string& text, std::int32_t level)> showAlert;
    // A message on the game layer with its further arguments.
    std::function<void(const std::string& text, std::int32_t slot, float seconds)> showMessage;
    // A sound at a point.
    std::function<void(const std::string& name, float x, float y, float z)> playSoundAt;
    // The destruction effect of a block of the kind (none: no block).
    std::function<void(Block* block, std::int32_t kind)> triggerBlockEffect;
    // The marked overlay of a block for the local player.
    std::function<void(Block& block, bool shown)> showMarkedOverlay;

    // --- the wall clock (tests set it) ----------------------------------------------------------
    std::function<std::int64_t()> wallClockSeconds;
};

// The hooks in use.
BattlefieldHooks& battlefieldHooks();
// Every hook back to unset. For the world reset.
void resetBattlefieldHooks();

// The default alert level.
inline constexpr std::int32_t BATTLEFIELD_ALERT_LEVEL = -1;
// The game phase of a match being played.
inline constexpr std::int32_t BATTLEFIELD_PHASE_PLAYING = 6;

// Neutral answers.
std::int32_t battlefieldPlayerCount();
std::array<std::int32_t, 3> battlefieldGridSize();
std::int32_t battlefieldGamePhase();
void battlefieldAlert(const std::string& text, std::int32_t level);
std::int64_t battlefieldWallClockSeconds();
