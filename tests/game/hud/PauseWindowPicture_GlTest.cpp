// The match's pause window drawn on llvmpipe over a plain battle stand-in: its button row, the
// equipment list and the three unit cards, one of them for the commander's unit type.
#include "tests/engine/ui/UIPictureTest.h"

#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/Device.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Window.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/UnitEditorPanel.h"
#include "game/units/PlayerCommander.h"

#include <memory>

namespace {

// These match the 480 by 320 of the picture base below, so one stage unit is one unit of the
// picture size.
constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;

using PausePictureBase = uipicture::PictureTest<480, 320, 24, 400>;

class PauseWindowPictureGl : public PausePictureBase {
protected:
    PauseWindowPictureGl() { opaquePicture_ = true; }
    void SetUp() override
    {
        PausePictureBase::SetUp();
        // A skip or fatal failure in the base's SetUp() only returns from that function, so it has
        // to be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        uipicture::freshWindowsOnStage(unitsWide, unitsHigh);
        corvane::uiBounds().publishInsetRect();
        for (const char* style : { "tinyText", "tinyButtonText", "subheader" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 8, 0xFFFFFF, -1, false, 0, 0, 0, 0.6f, -1, -1);
        // Needed before a test constructs the window, which fills its equipment list from the
        // catalogue.
        buildEquipmentCatalogue();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The window goes first, with its pending deletions run, because its cards point at
            // the commander's unit types. The commanders follow, and the catalogue only after
            // them, since unit types point at its entries.
            root_.reset();
            Object::runPendingDeletions();
            resetCommandersForTests();
            releaseEquipmentCatalogue();
            resetGameStateForTests();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        PausePictureBase::TearDown();
    }
};

TEST_P(PauseWindowPictureGl, TheMatchPauseWindowShowsItsButtonsEquipmentAndThreeUnitCards)
{
    DisplayObject& top = root(unitsWide);
    top.addChild(new Fill(0x405a30, unitsWide, 130.0f, 1.0f, 0.0f, 0.0f));
    // The commander has a single unit type, so only the first of the three cards has one to show.
    // It must be the local commander before the window is constructed, as the cards take their
    // types then.
    auto* commander = new PlayerCommander(1);
    commander->techLevel = 1;
    auto type = std::make_unique<NPCUnitType>(7);
    type->slotCount = 3;
    type->requiredLevel = 1;
    type->spawnTime = 20.0f;
    commander->unitTypes.push_back(std::move(type));
    setLocalCommander(commander);
    auto* window = new PauseWindow();
    top.addChild(window);
    window->placeContent();
    const std::vector<UnitEditorPanel*>& cards = window->getUnitPanels();
    // An assertion, so a wrong number of cards ends the test before any picture is compared.
    ASSERT_EQ(cards.size(), 3u);
    step(60);
    expectPicture("hud_pause_window");
}

// Runs the test once per GL version, with the same picture name in both.
INSTANTIATE_TEST_SUITE_P(Contexts, PauseWindowPictureGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
