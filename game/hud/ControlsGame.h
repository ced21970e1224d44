// ControlsGame: what the in-match controls read of the local commander, its hero and its items
// that the units do not offer yet in a form the controls can take, and the installer of the
// battle screen's hooks that the controls answer (the scene's control mode, windows and HUD
// events, the commanders' cost and item refreshes).
//
// Each value comes through one hook; an unset hook answers neutrally (no hero, no items, no
// hero types, the commander offers nothing, selecting a buildable does nothing).
//
// Threads: the game thread only. Nothing here changes the match: the controls queue lockstep
// records for that.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class UIBuildable;
class UIHeroAbility;

// One of the hero's abilities as the ability column reads it.
struct HudAbility {
    // The view the ability button shows (owned by the hook's filler, lives as long as the hero).
    const UIHeroAbility* view = nullptr;
    std::int32_t requiredLevel = 1;
    float cost = 0.0f;
    // Negative: the ability needs no target.
    std::int32_t targetMode = -1;
    std::int32_t targetTeam = -1;
    bool usableNow = true;
    // How far from the hero a target may lie: the targeting window outlines it.
    float range = 0.0f;
};

// The local commander's hero.
struct HudHero {
    std::int32_t id = -1;
    std::int32_t level = 1;
    bool dead = false;
    bool removed = false;
    float points = 0.0f;
    float pointsCap = 0.0f;
    float pointsMax = 0.0f;
    std::vector<HudAbility> abilities;
    // The action types the hero offers.
    std::vector<std::int32_t> offeredActions;
};

// A usable item the local commander carries.
struct HudItem {
    std::int32_t id = -1;
    std::string name;
    bool editorOnly = false;
    bool unlocked = true;
    // Negative: unlimited.
    std::int32_t usesLeft = 0;
    bool usableNow = true;
    const UIBuildable* view = nullptr;
};

// The weapon choice of the commander's first hero type, from a hero made for the purpose.
struct HudHeroWeapons {
    bool hasHeroTypes = false;
    bool hasSecondaryWeapon = true;
    bool primaryIsMelee = true;
};

struct ControlsGame {
    std::function<std::optional<HudHero>()> hero;
    std::function<std::vector<HudItem>()> items;
    std::function<HudHeroWeapons()> heroWeapons;
    // Whether the local commander offers an action of the type.
    std::function<bool(std::int32_t type)> commanderOffers;
    // The local commander's race (-1 without a commander).
    std::function<std::int32_t()> commanderRace;
    std::function<bool()> hasLocalCommander;
    // The local commander takes the buildable (-1: Remove) for its next placement.
    std::function<void(std::int32_t id)> selectBuildable;
    // The tutorial tips flag of the current scenario.
    std::function<bool()> scenarioShowsTips;
    // Whether a networked match is running.
    std::function<bool()> networkedMatchActive;
};

ControlsGame& controlsGame();
// Every hook back to unset. For tests.
void resetControlsGameForTests();

// Neutral answers.
std::optional<HudHero> hudHero();
std::vector<HudItem> hudItems();
HudHeroWeapons hudHeroWeapons();
bool hudCommanderOffers(std::int32_t type);
std::int32_t hudCommanderRace();
bool hudHasLocalCommander();
void hudSelectBuildable(std::int32_t id);
bool hudScenarioShowsTips();
bool hudNetworkedMatchActive();

// Fills the hooks above from the game state, and the battle scene's, the commanders' and the
// buttons' hooks that the controls answer through `Controls::current()`.
void installControlsHooks();
