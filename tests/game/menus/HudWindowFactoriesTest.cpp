// The hooks through which the match HUD makes and reaches the menus' windows: what each one
// gives once installed, and nothing after the removal.
#include "game/menus/HudWindowFactories.h"

#include "engine/platform/CorvaneApplication.h"
#include "game/hud/GamePauseWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/hud/TopLayerRZ.h"
#include "game/hud/TutorialWindowRZ.h"
#include "game/menus/GameOptionsWindow.h"
#include "game/menus/ModePage.h"
#include "game/menus/OptionsWindow.h"
#include "game/menus/SaveGameWindow.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The hooks and the application's top layer outlive a single test, so the fixture takes both back
// after each one. It also owns the layer in top, because the application is given only a raw
// pointer to it.
class HudWindowFactoriesTest : public MenuFixture {
protected:
    void TearDown() override
    {
        // TearDown runs even when an ASSERT ended the test early, so installed hooks cannot leak
        // into the next test. After a full run of the first test this is a second removal.
        removeHudWindowFactories();
        // The application lets go of its pointer before top.reset() destroys the layer; in the
        // other order it would hold a dangling one for a while.
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        MenuFixture::TearDown();
    }
    std::unique_ptr<TopLayerRZ> top;
};

TEST_F(HudWindowFactoriesTest, InstalledHooksMakeTheMenusWindowsAndTheRemovalUnsetsThemAll)
{
    installHudWindowFactories();
    ASSERT_TRUE(saveGameWindowFactory());
    EXPECT_NE(dynamic_cast<SaveGameWindow*>(saveGameWindowFactory()().get()), nullptr);

    ASSERT_TRUE(pauseWindowHooks().makeMatchOptionsWindow);
    // Held in a local because the checks below read members through the cast pointer, which is
    // valid only while the window lives.
    std::unique_ptr<Window> options = pauseWindowHooks().makeMatchOptionsWindow();
    auto* matchOptions = dynamic_cast<OptionsWindow*>(options.get());
    ASSERT_NE(matchOptions, nullptr);
    EXPECT_TRUE(matchOptions->inMatch);
    EXPECT_FALSE(matchOptions->controlsList);

    ASSERT_TRUE(gamePauseWindowHooks().makeGameOptionsWindow);
    EXPECT_NE(dynamic_cast<GameOptionsWindow*>(gamePauseWindowHooks().makeGameOptionsWindow().get()), nullptr);

    // Outside a match there are no controls, so no save window.
    ASSERT_TRUE(pauseWindowHooks().saveGameWindow);
    EXPECT_EQ(pauseWindowHooks().saveGameWindow(), nullptr);

    ASSERT_TRUE(pauseWindowHooks().tutorialWindow);
    // The hook looks for the top layer when it is called, not when it is installed: null here,
    // then the layer's own window below with no second installation.
    EXPECT_EQ(pauseWindowHooks().tutorialWindow(), nullptr);
    top = std::make_unique<TopLayerRZ>();
    CorvaneApplication::setTopLayerForTests(top.get());
    EXPECT_EQ(pauseWindowHooks().tutorialWindow(), top->tutorialWindow.get());
    // The comparison above would also hold for two nulls, so this rules that out.
    EXPECT_NE(pauseWindowHooks().tutorialWindow(), nullptr);

    removeHudWindowFactories();
    EXPECT_FALSE(saveGameWindowFactory());
    EXPECT_FALSE(pauseWindowHooks().makeMatchOptionsWindow);
    EXPECT_FALSE(pauseWindowHooks().saveGameWindow);
    EXPECT_FALSE(pauseWindowHooks().tutorialWindow);
    EXPECT_FALSE(gamePauseWindowHooks().makeGameOptionsWindow);
}

TEST_F(HudWindowFactoriesTest, TheModePagesHelpOpensTheTopLayersHelpWindow)
{
    MainMenu menu(MainMenu::modePage);
    auto* page = dynamic_cast<ModePage*>(menu.getPage(MainMenu::modePage));
    ASSERT_NE(page, nullptr);
    // With no top layer set there is no window to open, and the page answers null instead of
    // failing.
    EXPECT_EQ(page->openHelp(), nullptr);
    top = std::make_unique<TopLayerRZ>();
    CorvaneApplication::setTopLayerForTests(top.get());
    Window* help = page->openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help, top->tutorialWindow.get());
    // Either state passes, since the test runs no frames that could complete a pending opening.
    EXPECT_TRUE(help->isOpen() || help->isOpenPending());
}

} // namespace
