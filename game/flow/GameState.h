// GameState: the game state module's values - what describes the current game (type, phase,
// play sub-state, local player, attack level and its timer, match counters, the chosen base,
// the pause flag, the battle's environment and controls) and the game-event dispatcher that
// the in-match controls and the battle listen to.
//
// One instance for the process, on the game thread; nothing is locked. The operations that
// change a running game (new games, resets, phases, pausing) live in GameFlow.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/Player.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Environment;
class Object;

// Game types: 0 campaign, 1 co-op (a networked match), 2 sandbox, 3 editor; -1 before the
// first game.
inline constexpr int32_t GAME_TYPE_NONE = -1;
// Game phases: 3 reset, 4 preparing or loading, 5 applying loaded data, 6 playing, 7 over;
// 8 is stored only by the application's destructor, as the program quits.
inline constexpr int32_t GAME_PHASE_PREPARING = 4;
inline constexpr int32_t GAME_PHASE_APPLYING = 5;
inline constexpr int32_t GAME_PHASE_QUIT = 8;
// Play sub-states, meaningful in phase 6 only.
inline constexpr int32_t PLAY_SUBSTATE_NONE = -1;
inline constexpr int32_t PLAY_INTRO = 9;
inline constexpr int32_t PLAY_ATTACKS_STOPPED = 10;
inline constexpr int32_t PLAY_ATTACKS_RUNNING = 11;

// Game events, dispatched without data.
inline constexpr int32_t GAME_EVENT_PAUSED = 12;
inline constexpr int32_t GAME_EVENT_RESUMED = 13;
inline constexpr int32_t GAME_EVENT_PHASE_CHANGED = 14;
inline constexpr int32_t GAME_EVENT_SUBSTATE_CHANGED = 15;
inline constexpr int32_t GAME_EVENT_ATTACK_LEVEL_SET = 16;

// The in-match controls' tool mode that every reset selects.
inline constexpr int32_t RESET_TOOL_MODE = 6;
// The local player's number outside an online match, and in the editor.
inline constexpr int32_t OFFLINE_PLAYER_NUMBER = 1;
inline constexpr int32_t EDITOR_PLAYER_NUMBER = -1;
inline constexpr int32_t DEFAULT_MAP_SIZE_CLASS = 1;

struct GameStateModule {
    int32_t gameType = GAME_TYPE_NONE;
    int32_t gamePhase = GAME_PHASE_PREPARING;
    int32_t playSubState = PLAY_SUBSTATE_NONE;
    int32_t localPlayerNumber = OFFLINE_PLAYER_NUMBER;
    int32_t localTeam = 2;
    // Two or more set-up records and no online room match.
    bool localSessionMatch = false;
    // The scenario being played, -1 none.
    int32_t currentScenarioId = -1;
    // The campaign being played (a race 0-4), -1 none.
    int32_t currentCampaign = -1;
    int32_t difficulty = 0;
    int32_t attackLevel = 0;
    float attackInterval = 0.0f;
    float attackElapsed = 0.0f;
    int32_t matchSeconds = 0;
    float matchSecondFraction = 0.0f;
    GameCurrencyAmount endReward;
    int32_t terrainMapType = -1;
    int32_t mapSizeClass = DEFAULT_MAP_SIZE_CLASS;
    int32_t squareMap = 0;
    std::string baseKey;
    std::string baseName;
    std::string baseImage;
    std::string savedGameId;
    SavedGameInfo currentInfo;
    std::vector<uint8_t> loadedGame;
    bool hasLoadedGame = false;
    bool paused = false;
    // Emptied after every turn; the build rules fill it.
    std::map<int32_t, int32_t> turnScratch;
    std::map<int32_t, int32_t> equipReadyFlags;
    // The battle's environment and in-match controls, registered by them (not owned).
    Environment* environment = nullptr;
    Object* controls = nullptr;
    // The controls' tool mode; kept here so that a reset's choice outlives the controls.
    int32_t controlsToolMode = RESET_TOOL_MODE;

    // ---- the intro ----
    // Seconds of executed turns since the intro began, paused or not.
    float introSeconds = 0.0f;
};

// The module's values (game thread).
GameStateModule& gameState();
// The module's event dispatcher.
EventDispatcher& gameEvents();
void addGameEventListener(int32_t id, const Functor& listener);
void removeGameEventListener(int32_t id, const Functor& listener);

int32_t gameType();
int32_t gamePhase();
int32_t playSubState();
// Stores the phase as it is: nothing else happens (no event, nothing freed). The phase
// changes of a running game belong to the game flow's own setter.
void storeGamePhase(int32_t phase);
// Stores the game type as it is (the game flow's new-game operation).
void storeGameType(int32_t type);
// Every value back to its start-up form and the listeners removed. For tests.
void resetGameStateForTests();
