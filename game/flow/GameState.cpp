/*
 * Keeps the values and the dispatcher in two function-local statics built on first use, so static
 * initialisers elsewhere can already call in.
 */
#include "game/flow/GameState.h"

namespace {

// Returns the owning pointer by reference so that the reset can swap in a new module.
std::unique_ptr<GameStateModule>& moduleSlot()
{
    static std::unique_ptr<GameStateModule> module = std::make_unique<GameStateModule>();
    return module;
}

std::unique_ptr<EventDispatcher>& eventsSlot()
{
    static std::unique_ptr<EventDispatcher> events = std::make_unique<EventDispatcher>();
    return events;
}

} // namespace

GameStateModule& gameState()
{
    return *moduleSlot();
}

EventDispatcher& gameEvents()
{
    return *eventsSlot();
}

void addGameEventListener(int32_t id, const Functor& listener)
{
    gameEvents().addEventListener(id, listener);
}

void removeGameEventListener(int32_t id, const Functor& listener)
{
    gameEvents().removeEventListener(id, listener);
}

int32_t gameType()
{
    return gameState().gameType;
}

int32_t gamePhase()
{
    return gameState().gamePhase;
}

int32_t playSubState()
{
    return gameState().playSubState;
}

void storeGamePhase(int32_t phase)
{
    gameState().gamePhase = phase;
}

void storeGameType(int32_t type)
{
    gameState().gameType = type;
}

void resetGameStateForTests()
{
    // Destroys the old module: references kept from gameState() dangle afterwards.
    moduleSlot() = std::make_unique<GameStateModule>();
    // The dispatcher itself is kept, so references from gameEvents() stay valid.
    gameEvents().removeAllEventListeners();
}
