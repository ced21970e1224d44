// The unit manager drawn on llvmpipe: "Create New" chosen, the race's equipment with two
// items held, the ranks, the name and the statistics.
#include "engine/core/Event.h"
#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/Window.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/menus/UnitManagerWindow.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <vector>

namespace {

// The stage size in interface units, which matches the size given to the picture base; the
// background and the centring both use it.
constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t humans = 0;

using ManagerPictureBase = uipicture::PictureTest<480, 320, 24, 160>;

// Prepares the same race, catalogues and commander as the menus need, on top of a real graphics
// context. It runs once for each context version listed at the end.
class UnitManagerWindowGl : public ManagerPictureBase {
protected:
    void SetUp() override
    {
        ManagerPictureBase::SetUp();
        // The base may skip the test or fail. Nothing of the game is built in that case, and a
        // plain return is needed because the base call does not end this method.
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        for (const char* style : { "tinyText", "tinyButtonText", "header" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
        resetCommandersForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        gameState().gameType = GAME_TYPE_SANDBOX;
        buildCommanderList();
        getLocalCommander()->race = humans;
    }
    void TearDown() override
    {
        // A skipped test built nothing, so there is nothing to release. The root goes first,
        // because the window in it uses the catalogues released further down.
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            releaseTestCommanders();
            releaseTestCatalogues();
            resetGameStateForTests();
            Window::resetWindowStatics();
        }
        ManagerPictureBase::TearDown();
    }
};

TEST_P(UnitManagerWindowGl, TheComposerWithTwoItemsHeld)
{
    DisplayObject& top = root(unitsWide);
    // The backdrop is added before the window, so it lies behind it.
    top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
    auto* window = new UnitManagerWindow();
    window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f - 8.0f, 0.0f);
    top.addChild(window);
    // The window is a plain child here and was not opened through a layer, so its show step is
    // called by hand to fill the list.
    window->onShow();
    // The first two items of the list: the first in the right hand, the second on the body.
    std::vector<LabelToggle*> toggles;
    for (DisplayObject* entry : window->getEquipmentList()->getItems())
        if (auto* toggle = dynamic_cast<LabelToggle*>(entry))
            toggles.push_back(toggle);
    ASSERT_GE(toggles.size(), 2u);
    const std::int32_t places[] = { SLOT_RIGHT_HAND, SLOT_BODY };
    for (std::size_t i = 0; i < 2; ++i) {
        CharacterEquipmentObject* item = getCharacterEquipment(toggles[i]->buttonId);
        ASSERT_NE(item, nullptr);
        // The slot is set before the click. In different places the second item cannot push out
        // the first, so both stay held.
        item->slot = places[i];
        item->linkedEquipment = -1;
        Event clicked(ButtonEventType::click, static_cast<EventDispatcher*>(toggles[i]));
        window->onEquipmentToggled(&clicked);
    }
    // The selection is checked before drawing, so a wrong choice is reported as such and not as a
    // picture that differs.
    ASSERT_TRUE(toggles[0]->isSelected());
    ASSERT_TRUE(toggles[1]->isSelected());
    step(30);
    expectPicture("menu_unit_manager_equipment");
}

// Both contexts run the same test and ask for the same picture name.
INSTANTIATE_TEST_SUITE_P(Contexts, UnitManagerWindowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
