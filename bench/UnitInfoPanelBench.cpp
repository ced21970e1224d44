// The unit info panel of a fielded unit: built with a comparison against one item (a second
// preview copy wearing it, read and coloured line by line) against the same panel without a
// comparison (one preview copy, read and shown). Both make their preview copies through the
// unit factory without a terrain, as the panel does.
//
// Target: the panel with a comparison within 3x of the panel without one.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Layout.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCUnit.h"
#include "game/units/UnitFactory.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::int32_t humanBaseType = 100;
constexpr std::int32_t sniperRifle = 5;
constexpr std::int32_t noItem = -1;

struct PanelScene {
    std::unique_ptr<NPCUnit> unit;

    PanelScene()
    {
        resetWorldState();
        resetCharacterWorldForTests();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        unit = createUnitFromType(nullptr, getNPCUnitType(humanBaseType), -1, nullptr);
    }
    ~PanelScene()
    {
        unit.reset();
        Object::runPendingDeletions();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        resetCharacterWorldForTests();
        resetWorldState();
    }
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;
};

void panels(benchmark::State& state, std::int32_t item)
{
    PanelScene scene;
    if (!scene.unit) {
        state.SkipWithError("no unit of the base type");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Layout> panel = scene.unit->createInfoPanel(nullptr, item);
        benchmark::DoNotOptimize(panel.get());
        panel.reset();
        // The end of a frame: the deletions, and the animator's finished or orphaned tweens
        // (the preview copies' own) swept.
        Object::runPendingDeletions();
        AnimatorObject::cleanupAllAnimators();
    }
}

void BM_InfoPanelComparingAnItem(benchmark::State& state)
{
    panels(state, sniperRifle);
}
BENCHMARK(BM_InfoPanelComparingAnItem)->Unit(benchmark::kMicrosecond);

void BM_InfoPanelWithoutComparison(benchmark::State& state)
{
    panels(state, noItem);
}
BENCHMARK(BM_InfoPanelWithoutComparison)->Unit(benchmark::kMicrosecond);

} // namespace
