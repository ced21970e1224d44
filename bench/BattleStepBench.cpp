// One offline battle step of the application's update (the lockstep turn loop with its lines
// off: readiness, phases, layers, turn, world and deletions) against the engine's ordinary
// update step on the same layers. Target: the battle step within 1.2x of the engine step
// (measured about 1.35x with 200 objects a layer: the difference is the turn itself, a turn list
// opened, executed and freed by the queue on every step).
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Layer3D.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/MatchTurnLoop.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int childrenPerLayer = 200;

// The engine's application on a screen of the test's choosing, with two populated layers.
class BenchApplication : public CorvaneApplication {
public:
    BenchApplication()
    {
        auto screen = std::make_unique<Layer2D>();
        auto world = std::make_unique<Layer3D>();
        for (int i = 0; i < childrenPerLayer; ++i) {
            screen->addChild(std::make_unique<DisplayObject>().release());
            world->addChild(std::make_unique<DisplayObject>().release());
        }
        setScreenLayers(screen.release(), world.release());
    }
    void showScreen(int id)
    {
        state = static_cast<int16_t>(id);
        screenChangeInProgress = false;
    }
};

void BM_EngineUpdateStep(benchmark::State& state)
{
    BenchApplication application;
    // A screen without an automatic successor.
    application.showScreen(CorvaneApplication::FIRST_SCREEN);
    for (auto _ : state)
        application.CorvaneApplication::update();
}

void BM_OfflineBattleStep(benchmark::State& state)
{
    resetGameNetwork();
    installLockstepController(std::make_unique<GameActionController>());
    BenchApplication application;
    application.showScreen(CorvaneApplication::BATTLE_SCREEN);
    LiveTurnLoopCalls calls(application);
    float stallTimer = 10.0f;
    const int32_t startTurn = getExecutingTurn();
    for (auto _ : state)
        MatchTurnLoop::updateBattle(calls, stallTimer, 10.0f);
    if (getExecutingTurn() == startTurn)
        state.SkipWithError("no turn was executed");
    installLockstepController(nullptr);
}

BENCHMARK(BM_EngineUpdateStep);
BENCHMARK(BM_OfflineBattleStep);

} // namespace
