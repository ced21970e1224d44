// The lobby page's list at the hero step: EquipScreen::rebuildList with 30 unit types of the
// commander's race (30 toggles, the first chosen and its model in the viewer) against building
// the same toggles into a list and one model directly, in the same run.
#include "engine/core/Object.h"
#include "engine/display/Fill.h"
#include "engine/display/Model.h"
#include "engine/resources/BundleIndex.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/menus/EquipScreen.h"
#include "game/units/PlayerCommander.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t race = 0;
constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t unitTypeKind = 14;

// The catalogues with every id 0 to 29 a unit type of the race, and a local commander of it.
struct Lobby {
    Lobby()
    {
        // The generated models, so that the chosen type's model is read as in the program.
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        resetCommandersForTests();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        for (std::int32_t id = EquipScreen::firstUnitType; id <= EquipScreen::lastUnitType; ++id) {
            if (NPCUnitType* type = getNPCUnitType(id); type != nullptr) {
                type->race = race;
                type->unlocked = true;
                continue;
            }
            auto type = std::make_unique<NPCUnitType>(id);
            type->race = race;
            type->name = "Unit " + std::to_string(id);
            enterNPCUnitType(id, std::move(type));
        }
        auto* commander = new PlayerCommander(localPlayer);
        commander->race = race;
        setLocalCommander(commander);
    }
    ~Lobby()
    {
        resetCommandersForTests();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        releaseHeroAbilityCatalogue();
        releaseUsableItemCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        resetCurrenciesForTests();
        setBundlePath("/");
    }
};

// Target: within 1.3x of BM_DirectHeroToggles (the page adds only its heading, its spacers,
// the toggle group and the commander's choice). Measured 1.03x to 1.09x (CPU time, medians
// of five repetitions, three runs on a loaded 15-core machine): reading the chosen type's
// generated model costs most of either loop.
void BM_EquipScreenRebuildList(benchmark::State& state)
{
    Lobby lobby;
    EquipScreen page;
    for (auto _ : state) {
        page.rebuildList();
        benchmark::DoNotOptimize(page.getChoiceList());
        Object::runPendingDeletions();
    }
    state.counters["toggles"] = static_cast<double>(page.getChoiceToggles().getToggleCount());
}
BENCHMARK(BM_EquipScreenRebuildList);

// The baseline: the same 30 toggles, built as the page builds them, into a list, and the
// first type's model in a viewer.
void BM_DirectHeroToggles(benchmark::State& state)
{
    Lobby lobby;
    List list(ListOrientation::vertical, EquipScreen::listWidth, 320.0f);
    ModelViewer viewer;
    for (auto _ : state) {
        list.removeAllItems();
        for (std::int32_t id = EquipScreen::firstUnitType; id <= EquipScreen::lastUnitType; ++id) {
            const NPCUnitType* type = getNPCUnitType(id);
            auto toggle = std::make_unique<LabelToggle>();
            toggle->buttonId = id;
            toggle->setLabelOffset(EquipScreen::toggleLabelX, EquipScreen::toggleLabelY);
            toggle->clickSound = "button_click.wav";
            toggle->setChildColorAlpha(
                1000, 0x000000, EquipScreen::toggleBackgroundAlpha, EquipScreen::listWidth, EquipScreen::toggleHeight);
            toggle->setChildText(LabelToggle::onLabelId, type->name, "smallText", 0.0f, EquipScreen::chosenLabelColor);
            toggle->setChildText(LabelToggle::offLabelId, type->name, "smallText", 0.0f, EquipScreen::plainLabelColor);
            // Unit-type entries show their required level.
            if (type->kind == unitTypeKind) {
                char level[32];
                std::snprintf(level, sizeof level, EquipScreen::levelFormat, static_cast<int>(type->requiredLevel));
                auto text = std::make_unique<TextField>("tinyText");
                text->setText(level);
                toggle->addChild(text.release());
            }
            list.addItem(toggle.release(), false);
        }
        list.updateLayout();
        auto model = std::make_unique<Model>();
        const NPCUnitType* first = getNPCUnitType(EquipScreen::firstUnitType);
        if (!first->model.empty())
            model->loadModel(first->model);
        viewer.setModel(model.release());
        benchmark::DoNotOptimize(&list);
        Object::runPendingDeletions();
    }
}
BENCHMARK(BM_DirectHeroToggles);

} // namespace
