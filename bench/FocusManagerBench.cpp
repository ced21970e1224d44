// A searched focus move over 1,000 items whose target cell is empty, against a brute-force
// nearest-item scan over the same items (the floor of any nearest search).
#include "engine/display/DisplayObject.h"
#include "engine/ui/FocusManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int itemCount = 1000;
constexpr int columns = 50;

// 1,000 items on every other cell of a 50-column grid, so that a one-cell move always lands
// on an empty cell and searches.
struct FocusGrid {
    FocusGrid()
    {
        root = std::make_unique<DisplayObject>();
        manager = std::make_unique<FocusManager>();
        manager->autoFocus = false;
        for (int i = 0; i < itemCount; ++i) {
            auto* item = new DisplayObject();
            root->addChild(item);
            manager->addItem(item, 2 * (i % columns), i / columns);
            items.push_back(item);
        }
        start = items[static_cast<std::size_t>(itemCount / 2 + columns / 2)];
    }
    ~FocusGrid()
    {
        manager.reset();
        root.reset();
        FocusManager::resetForTests();
    }
    std::unique_ptr<DisplayObject> root;
    std::unique_ptr<FocusManager> manager;
    std::vector<DisplayObject*> items;
    DisplayObject* start = nullptr;
};

// Target: within 2x of BM_BruteForceNearestItem1000 (measured about 1.3x).
void BM_FocusMoveWithSearch1000(benchmark::State& state)
{
    FocusGrid grid;
    for (auto _ : state) {
        grid.manager->setFocusedItem(grid.start);
        benchmark::DoNotOptimize(grid.manager->moveFocus(1.0f, 0.0f, true));
    }
}
BENCHMARK(BM_FocusMoveWithSearch1000);

void BM_BruteForceNearestItem1000(benchmark::State& state)
{
    FocusGrid grid;
    const float targetColumn = static_cast<float>(grid.start->focusColumn) + 1.0f;
    const auto targetRow = static_cast<float>(grid.start->focusRow);
    for (auto _ : state) {
        DisplayObject* best = nullptr;
        float bestDistance = 999999.0f;
        for (DisplayObject* item : grid.items) {
            const auto column = static_cast<float>(item->focusColumn);
            const auto row = static_cast<float>(item->focusRow);
            const float distance = std::fabs(row - targetRow) + std::fabs(column - targetColumn);
            if (column >= targetColumn && item->isVisible() && distance < bestDistance) {
                best = item;
                bestDistance = distance;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_BruteForceNearestItem1000);

} // namespace
