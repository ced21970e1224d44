// GameFlow: the game-flow operations the application calls (new games, the game phase, the
// scenarios and saved games, one turn of the world, the campaigns) and the flag that the first
// race's campaign was restored.
#pragma once

#include "game/data/Achievement.h"

#include <cstdint>
#include <functional>
#include <string>

class Barracks;
class Campaign;
class Environment;
class Terrain;

// The operations behind the free functions below. This form is the game state module's own:
// it resets, builds the commanders, changes phases, runs the world's turn, starts scenarios
// and loads saved games. Tests install recording ones. Game thread.
class GameFlow {
public:
    virtual ~GameFlow() = default;

    // Sets the game type and resets the game state (phase 3).
    virtual void newGame(int32_t type);
    // Back to phase 3; 0 is the partial reset of the restart screen.
    virtual void resetGameState(int32_t full);
    virtual void setGamePhase(int32_t phase);
    // Builds the commanders and starts the scenario of that id.
    virtual void startScenario(int32_t id);
    // Loads the saved game of that name (empty: the current game's) and sets phase 4.
    virtual void loadGame(const std::string& name);
    // One turn of the world; nothing off the battle screen or outside phase 6.
    virtual void updateGameWorld();
    // The scenario registry and the campaign list, created once and reloaded afterwards.
    virtual void createScenarios();
    virtual void createCampaigns();
    // The campaign of a race 0 to 4, or null.
    virtual Campaign* findCampaignByRace(int32_t race)
    {
        (void)race;
        return nullptr;
    }
    // The current scenario's id; -1 before any was started.
    virtual int32_t currentScenarioId() const;
};

// What the game state reaches of the layers above it and of the groups built later; unset
// hooks do nothing (no screen shown, no scenario clock, no time of day, no barracks
// turn, no music, nothing paused beyond the module's own flag); the projectile pass without
// its hook flies the units' projectile list.
struct GameFlowHooks {
    // The id of the screen the application shows.
    std::function<int32_t()> shownScreenId;
    // One turn of the current scenario's clock.
    std::function<void()> updateScenario;
    // The environment's time of day and lighting, by one turn step.
    std::function<void(Environment& environment, float step)> updateTimeOfDay;
    std::function<void(Barracks& barracks)> updateBarracks;
    // Every projectile, in creation order; the list's length is read again after each. Unset:
    // the units' projectile pass.
    std::function<void()> updateProjectiles;
    // The music of phase 6: a race's music track, or the terrain's ambient sound (race -1).
    std::function<void(int32_t gameType, int32_t race)> playGameMusic;
    // Effects, the pause registry, delayed sounds, calls and animations of the controls and
    // the environment, paused and resumed.
    std::function<void()> pauseEverything;
    std::function<void()> resumeEverything;
    // Whether the profile's record of the game type is raised (difficulty, level).
    std::function<void(int32_t gameType, int32_t difficulty, int32_t level)> recordAttackLevel;
};
GameFlowHooks& gameFlowHooks();

// The installed operations (the neutral form until one is installed).
GameFlow& gameFlow();
// Installs operations (not owned); null puts the neutral form back.
void installGameFlow(GameFlow* flow);

// Game phases the application names.
inline constexpr int32_t GAME_PHASE_RESET = 3;
inline constexpr int32_t GAME_PHASE_PLAYING = 6;
inline constexpr int32_t GAME_PHASE_OVER = 7;
// The application's battle screen and restart screen.
inline constexpr int32_t GAME_SCREEN_ID = -99;
inline constexpr int32_t RESTART_SCREEN_ID = 446;
// Seconds of running attacks between two co-op attack levels.
inline constexpr float COOP_ATTACK_INTERVAL = 90.0f;

void newGame(int32_t type);
void resetGameState(int32_t full);
void setGamePhase(int32_t phase);
void startScenario(int32_t id);
void loadGame(const std::string& name);
void updateGameWorld();
void createScenarios();
void createCampaigns();
Campaign* findCampaignByRace(int32_t race);
int32_t currentScenarioId();
void setPlaySubState(int32_t state);
void setAttackLevel(int32_t level);
// Records the attack level in the profile and, in campaign and co-op play, raises it by one.
void advanceAttackLevel();
void pauseGame();
void resumeGame();
// Whether the world stands still in the turns executed now: the game is paused and no
// networked match runs (a networked match never stands still). It decides which turns advance
// the world, so the per-turn hash and the action log carry it.
bool isWorldPaused();
// Whether the battle screen shows a battle in play, whose world takes its turns (unless paused).
bool isBattleInPlay();
// Every player's wallet becomes 0 minerals; infinite resources in sandbox and editor games.
void setupStartingCurrencies();
bool isMultiplayerGame();
bool isLocalSessionMatch();
std::string getLeaderboardId();
// Connects the world, the units and the profile to the game state's values and commanders.
void installGameStateHooks();

// Set by the data restore when the first race's campaign was restored (game thread).
bool& firstCampaignRestored();

// The module's own operations, its hooks unset and the flag cleared. For tests.
void resetGameFlowForTests();

// ---- the intro and the player records the flow carries out ----
// The intro lasts until the title has faded out: its 3.6 s delay and its 1 s fade.
inline constexpr float INTRO_SECONDS = 4.6f;
// The player records the flow carries out on every peer: the attack request (sandbox: stops
// the attacks; co-op: starts them) and the day/night switch.
inline constexpr int32_t ATTACK_REQUEST_ACTION = 1;
inline constexpr int32_t DAY_NIGHT_ACTION = 45;
// The day/night switch's two hours.
inline constexpr int32_t DAY_HOUR = 15;
inline constexpr int32_t NIGHT_HOUR = 3;
// One executed turn's step of the intro (sub-state 9), paused or not: it ends at once without
// a current scenario, else once the steps add up to INTRO_SECONDS, with sub-state 11 in
// campaign and co-op and 10 in sandbox and editor.
void advanceIntro(float step);
// Carries out a player's record of the action type; other types do nothing.
void carryOutPlayerRecord(int32_t actionType);
