// GameFlow: the game-flow operations the application calls (new games, the game phase, the
// scenarios and saved games, one turn of the world, the campaigns) and the flag that the first
// race's campaign was restored.
#pragma once

#include <cstdint>
#include <string>

class Campaign;

// The operations behind the free functions below. This neutral form keeps the game state's
// values and builds nothing: no scenarios, no campaigns, no world turn. The game flow installs
// its own; tests install recording ones. Game thread.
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
    virtual void updateGameWorld() { }
    virtual void createScenarios() { }
    virtual void createCampaigns() { }
    // The campaign of a race 0 to 4, or null.
    virtual Campaign* findCampaignByRace(int32_t race)
    {
        (void)race;
        return nullptr;
    }
    // The current scenario's id; -1 before any was started.
    virtual int32_t currentScenarioId() const { return scenarioId_; }

private:
    int32_t scenarioId_ = -1;
};

// The installed operations (the neutral form until one is installed).
GameFlow& gameFlow();
// Installs operations (not owned); null puts the neutral form back.
void installGameFlow(GameFlow* flow);

// Game phases the application names.
inline constexpr int32_t GAME_PHASE_RESET = 3;
inline constexpr int32_t GAME_PHASE_PLAYING = 6;
inline constexpr int32_t GAME_PHASE_OVER = 7;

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
// Set by the data restore when the first race's campaign was restored (game thread).
bool& firstCampaignRestored();

// The neutral operations, a fresh scenario id and the flag cleared. For tests.
void resetGameFlowForTests();
