#include "game/flow/GameFlow.h"

#include "game/flow/GameState.h"

namespace {

GameFlow*& installed()
{
    static GameFlow* flow = nullptr;
    return flow;
}

GameFlow& neutral()
{
    static GameFlow flow;
    return flow;
}

bool& restoredFlag()
{
    static bool restored = false;
    return restored;
}

} // namespace

void GameFlow::newGame(int32_t type)
{
    storeGameType(type);
    resetGameState(1);
}

void GameFlow::resetGameState(int32_t full)
{
    (void)full;
    storeGamePhase(GAME_PHASE_RESET);
}

void GameFlow::setGamePhase(int32_t phase)
{
    storeGamePhase(phase);
}

void GameFlow::startScenario(int32_t id)
{
    scenarioId_ = id;
}

void GameFlow::loadGame(const std::string& name)
{
    (void)name;
    storeGamePhase(GAME_PHASE_PREPARING);
}

GameFlow& gameFlow()
{
    GameFlow* flow = installed();
    return flow != nullptr ? *flow : neutral();
}

void installGameFlow(GameFlow* flow)
{
    installed() = flow;
}

void newGame(int32_t type)
{
    gameFlow().newGame(type);
}

void resetGameState(int32_t full)
{
    gameFlow().resetGameState(full);
}

void setGamePhase(int32_t phase)
{
    gameFlow().setGamePhase(phase);
}

void startScenario(int32_t id)
{
    gameFlow().startScenario(id);
}

void loadGame(const std::string& name)
{
    gameFlow().loadGame(name);
}

void updateGameWorld()
{
    gameFlow().updateGameWorld();
}

void createScenarios()
{
    gameFlow().createScenarios();
}

void createCampaigns()
{
    gameFlow().createCampaigns();
}

Campaign* findCampaignByRace(int32_t race)
{
    return gameFlow().findCampaignByRace(race);
}

int32_t currentScenarioId()
{
    return gameFlow().currentScenarioId();
}

bool& firstCampaignRestored()
{
    return restoredFlag();
}

void resetGameFlowForTests()
{
    installed() = nullptr;
    neutral() = GameFlow {};
    restoredFlag() = false;
}
