// GameScenario: one of the 28 scenarios - the campaign missions, Endless, Versus and the
// default entry. It holds its catalogue data (name, texts, level file, difficulty, tech levels,
// marker on the planet, reward), sets up its mission, prepares the battle when it starts,
// keeps the mission clock that fires the time triggers, hands every scenario trigger to the
// commanders, and saves and loads its progress per race in the save store.
//
// The registry creates the scenarios once, in id order, and keeps them for the process.
//
// Threads: the game thread only. Set-up and triggers are lockstep simulation: they draw
// nothing, and every peer fires the same triggers in the same order.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/units/ScriptAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PlayerCommander;

inline constexpr int32_t SCENARIO_COUNT = 28;
inline constexpr int32_t DEFAULT_SCENARIO_ID = 0;
inline constexpr int32_t VERSUS_SCENARIO_ID = 2;
// Hero type ids whose victories are read back from the store.
inline constexpr int32_t SCENARIO_HERO_ID_MAX = 29;
// Triggers fired from inside actions stop nesting at this depth, alike on every peer.
inline constexpr int32_t SCENARIO_TRIGGER_MAX_DEPTH = 8;
inline constexpr int32_t SCENARIO_DEFAULT_REGION_MAX_X = 10000;

class GameScenario : public EventDispatcher {
public:
    explicit GameScenario(int32_t scenarioId);
    ~GameScenario() override;
    GameScenario(const GameScenario&) = delete;
    GameScenario& operator=(const GameScenario&) = delete;

    // Zeroes the clock, drops the scenario's own records and builds the mission of the id.
    virtual void setUp();
    // The battle is built: clock 0, the playable region, the local wallet replaced by the
    // starting funds. Nothing in the editor.
    virtual void start();
    virtual bool isCompletedNow() const { return completedNow; }
    // Whether the store says the race (negative: the local race) completed the mission.
    virtual bool isCompleted(int32_t race = -1) const;
    virtual bool isCompletedWithHero(int32_t heroTypeId) const;
    // A victory of the local team; false (nothing recorded) outside campaign games.
    virtual bool markCompleted();
    // "scenario" + id + "." + race; a negative race is the local commander's.
    virtual std::string getSaveKey(int32_t race) const;
    virtual void saveProgress();
    virtual void loadProgress();
    // One turn of the mission clock; a time trigger whenever a whole second is passed.
    virtual void update();
    // The hook, then every commander's script records, in list order.
    virtual void fireTrigger(int32_t kind, float value, float secondValue, float thirdValue);
    virtual ScriptAction* addScriptAction(int32_t kind, int32_t actionType, const std::string& message,
        float triggerValue, float param1, float param2, float param3, float param4, float param5);
    virtual void onTrigger(int32_t kind, float value, float secondValue, float thirdValue)
    {
        (void)kind, (void)value, (void)secondValue, (void)thirdValue;
    }
    virtual void spareHookA() { }

    std::string name;
    bool completedNow = false;
    std::map<int32_t, bool> heroesCompleted;
    int32_t id = 0;
    std::string description;
    std::string mapFile;
    int32_t level = 0;
    bool isExtraMission = false;
    bool unlocked = true;
    bool isTutorial = false;
    float clock = 0.0f;
    int32_t requireAllUnitsDead = 0;
    int32_t mapSizeClass = 1;
    int32_t squareMap = 0;
    std::vector<int32_t> terrainMapTypes;
    int32_t regionMinX = 0;
    int32_t regionMaxX = SCENARIO_DEFAULT_REGION_MAX_X;
    int32_t startTechLevel = 1;
    int32_t maxTechLevel = 3;
    int32_t planetFace = 0;
    float markerU = 0.0f;
    float markerV = 0.0f;
    GameCurrencyAmount reward;
    GameCurrencyAmount startingFunds;
    std::vector<std::unique_ptr<ScriptAction>> scriptActions;

private:
    void setUpDefault();
    void setUpEndless();
    int32_t triggerDepth = 0;
};

// A computer commander for a mission: player number = commanders listed + 1, the team, the
// race, the computer hero type (and, for an id of 0 or more, that hero type); appended to
// the commander list, which owns it.
PlayerCommander* createComputerCommander(int32_t team, int32_t race, int32_t heroTypeId);

// The registry (what `createScenarios` of the game flow runs). The first call creates the
// scenarios 0..27 and loads their progress; later calls only reload it.
void loadScenarioRegistry();
// The scenario with that id, or null.
GameScenario* findScenario(int32_t id);
// The scenarios in id order.
const std::vector<std::unique_ptr<GameScenario>>& scenarioList();
// The current scenario (the game state's id), or null.
GameScenario* currentScenario();
// The best Endless survival time stored for the local race against the planet race; 0 when
// none is stored or there is no Endless scenario.
float getEndlessBest(int32_t race, int32_t planetRace);
// Fires a trigger through the current scenario; nothing without one.
void fireScenarioTrigger(int32_t kind, float value, float secondValue, float thirdValue);
// Forgets the scenarios. For tests.
void resetScenariosForTests();
