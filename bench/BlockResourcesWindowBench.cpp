// Reopening the storage window on another block (its sliders reused, re-ranged and re-placed)
// against building a new window and opening it on the block, in the same run.
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/hud/BlockResourcesWindow.h"
#include "game/multiplayer/GameAction.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr std::array<const char*, 4> currencies = { "minerals", "gas", "crystals", "scrap" };
constexpr int playerNumber = 0;

class PutAction final : public GameAction {
public:
    PutAction()
        : GameAction(BlockResourcesWindow::putActionType)
    {
    }
    ~PutAction() = default;
};

// Four match currencies, a wallet and two storage blocks holding some of each.
struct StorageScene {
    StorageScene()
    {
        resetCurrenciesForTests();
        for (const char* name : currencies)
            registerCurrency(name, name, "", "", 0, -1)->category = CURRENCY_CATEGORY_MATCH;
        createPlayerWallet(playerNumber, nullptr);
        for (const char* name : currencies)
            setPlayerCurrency(name, 100, playerNumber);
        for (auto& block : blocks) {
            block = std::make_unique<StorageBlock>(nullptr, StorageBlock::storageType);
            // The window refers only to blocks that stand in a terrain.
            block->terrain = &terrain;
            for (const char* name : currencies)
                block->getStored()->set(name, 20);
        }
    }
    ~StorageScene()
    {
        blocks = {};
        layer.reset();
        Object::runPendingDeletions();
        resetCurrenciesForTests();
    }
    std::unique_ptr<Layer2D> layer = std::make_unique<Layer2D>();
    Terrain terrain { 4, 2, 4 };
    std::array<std::unique_ptr<StorageBlock>, 2> blocks;
    PutAction action;
};

void openOn(BlockResourcesWindow& window, StorageBlock& block, GameAction& action)
{
    window.playerNumber = playerNumber;
    window.setBlockAction(&block, &action);
    window.open(false, -1);
    window.close(false);
}

// Target: at most half the time of BM_BuildAndOpenStorageWindow (the reuse rule: sliders are
// made once per currency and kept for the window's life).
void BM_ReopenStorageWindowOnAnotherBlock(benchmark::State& state)
{
    StorageScene scene;
    auto* window = new BlockResourcesWindow();
    scene.layer->addWindow(window);
    int next = 0;
    for (auto _ : state) {
        openOn(*window, *scene.blocks[static_cast<std::size_t>(next)], scene.action);
        next = 1 - next;
        Object::runPendingDeletions();
    }
}
BENCHMARK(BM_ReopenStorageWindowOnAnotherBlock);

// The baseline: a new window each time, opened on the block, then destroyed.
void BM_BuildAndOpenStorageWindow(benchmark::State& state)
{
    StorageScene scene;
    int next = 0;
    for (auto _ : state) {
        auto* window = new BlockResourcesWindow();
        scene.layer->addWindow(window);
        openOn(*window, *scene.blocks[static_cast<std::size_t>(next)], scene.action);
        scene.layer->destroyWindow(window);
        next = 1 - next;
        Object::runPendingDeletions();
    }
}
BENCHMARK(BM_BuildAndOpenStorageWindow);

} // namespace
