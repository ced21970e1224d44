// CommanderWorld: what the commanders read of the layers above them - the game state module's
// values, the battle's terrain, the barracks, the hero and squad spawning of later groups, and
// the local-only presentation (messages, sounds).
//
// The units sit below the game flow, so each value comes through one hook here; the game flow
// fills the game-state hooks when it is set up. An unfilled hook answers neutrally: local
// player 1 on team 2, campaign, normal difficulty, no multiplayer game, no battle terrain, no
// barracks, nothing spawned, nothing shown or heard.
//
// Threads: the game thread only. The presentation hooks never feed back into the simulation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Barracks;
class ITerrainCharacter;
class NPCUnitType;
class PlayerCommander;
class Terrain;

struct CommanderWorld {
    // --- game state -------------------------------------------------------------------------
    std::function<int32_t()> localPlayerNumber;
    std::function<int32_t()> localTeam;
    std::function<int32_t()> gameType;
    std::function<int32_t()> difficulty;
    // Two or more set-up records in the match.
    std::function<bool()> isMultiplayerGame;
    // The battle environment's terrain, or null (also without an environment).
    std::function<Terrain*()> battleTerrain;
    // Fires the current scenario's trigger; nothing without a scenario.
    std::function<void(int32_t kind, float value)> fireScenarioTrigger;
    // The scenarios and campaigns reload their progress for the local player's new race.
    std::function<void()> reloadProgress;

    // --- barracks ---------------------------------------------------------------------------
    std::function<int32_t(const Barracks& barracks)> barracksLevel;
    std::function<void(Barracks& barracks, int32_t level)> upgradeBarracks;
    std::function<std::array<float, 3>(const Barracks& barracks)> barracksDoorPosition;

    // --- characters -------------------------------------------------------------------------
    // A character's world position; unset: the centre of the cell it is attached to.
    std::function<std::array<float, 3>(const ITerrainCharacter& character)> characterPosition;

    // --- presentation (local player only) ---------------------------------------------------
    std::function<void(const std::string& text, float seconds)> showMessage;
    std::function<void(const std::string& sound)> playSound;

    // --- scenario script actions ------------------------------------------------------------
    // The game's commanders in list order (empty when unset).
    std::function<std::vector<PlayerCommander*>()> commanders;
    // The barracks dies as a destructable, which defeats its side.
    std::function<void(Barracks& barracks)> killBarracks;
    // The message as an alert on the 2D layer (a dialogue without in-match controls).
    std::function<void(const std::string& text)> showAlert;
    // The in-match dialogue window: cleared, the lines added (with the icon when not empty),
    // opened; true when it was. False or unset: no in-match controls exist (the caller shows an
    // alert instead).
    std::function<bool(const std::vector<std::string>& lines, const std::string& icon)> showDialogue;
    // A marker at a block face with a label and a sound; true when one was made.
    std::function<bool(const std::array<int32_t, 3>& cell, int32_t face, const std::string& name,
        const std::string& label, const std::string& sound)>
        showFaceMarker;
    // The controls' pointing arrow at a screen position for the seconds.
    std::function<void(float x, float y, float seconds)> showArrow;

    // --- the in-match controls' refreshes -----------------------------------------------------
    // After an item action was carried out: the item buttons show their counts again.
    std::function<void()> refreshItemButtons;
    // After a build action was carried out: the cost label and the counters again.
    std::function<void()> updateCostLabels;
    // After a unit type's equipment changed: the panels of that unit type show it again.
    std::function<void(NPCUnitType* type)> refreshUnitPanels;

    // --- the players' build and delete records -------------------------------------------------
    // The game state's per-match record of objects built (id to the match second they were
    // built in), ordered; null when unset.
    std::function<std::map<int32_t, int32_t>*()> turnScratch;
    std::function<int32_t()> matchSeconds;
    // The game is paused (no squad delay, no destruction effect).
    std::function<bool()> isPaused;
};

CommanderWorld& commanderWorld();
// Every hook back to unset. For tests.
void resetCommanderWorldForTests();
