// The options window: the controls list, the in-match and menu variants of the settings, the
// settings written back and kept by the profile, and stored values outside their range.
#include "game/menus/OptionsWindow.h"

#include "engine/core/SoundSettings.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/ICloud.h"
#include "engine/text/TextField.h"
#include "engine/ui/GameOptionsList.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "game/data/InputAction.h"
#include "game/data/Player.h"
#include "game/menus/GameOptionsScreen.h"
#include "game/menus/GameOptionsWindow.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything the window reads or writes here is process-wide: sound settings, input tables,
// player, profiles and the cloud instance. The fixture resets it on both sides of a test, so a
// switch flipped in one test cannot become the starting value of the next.
class OptionsWindowTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        SoundSettings::resetForTests();
        resetInputTablesForTests();
        resetPlayerStateForTests();
        DataManager::setCompressBlob(false);
        // Storage is configured before any test installs a profile, because the closing test saves
        // a profile and loads it again.
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(DataManager::selfStorageMode);
    }
    void TearDown() override
    {
        // This fixture's own state goes first and the base fixture's last, the reverse of SetUp.
        ICloud::resetInstance();
        resetProfilesForTests();
        resetInputTablesForTests();
        resetPlayerStateForTests();
        SoundSettings::resetForTests();
        MenuFixture::TearDown();
    }
    // Makes a new Player the current profile under a fixed name. The name is the same on each
    // call, so a second install after a reset stands for the same player starting again. Tests use
    // the returned pointer but do not delete it.
    static Player* install()
    {
        auto* player = new Player();
        setCurrentProfile(player, false);
        setCurrentPlayerName("anna");
        return player;
    }
    // The rows' captions, and the headers' titles (a header row's one text field).
    static std::vector<std::string> captions(const OptionsWindow& window)
    {
        std::vector<std::string> texts;
        for (DisplayObject* row : window.getList()->getItems()) {
            // A null caption marks a header row, which falls through to the child scan. A
            // captioned row adds its caption and moves on, so it gives exactly one entry and no
            // other text of the row gets into the list.
            if (TextField* caption = GameOptionsList::rowCaption(row); caption != nullptr) {
                texts.push_back(caption->getText());
                continue;
            }
            for (DisplayObject* child : row->childList().get())
                if (auto* title = dynamic_cast<TextField*>(child); title != nullptr)
                    texts.push_back(title->getText());
        }
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The control of the row with that caption.
    template <typename Control> static Control* control(const OptionsWindow& window, const std::string& caption)
    {
        // The caption must match exactly, and the first child that casts to Control wins. The
        // result is null both when no row has the caption and when the row holds no such control,
        // so a test that dereferences it relies on the row being there.
        for (DisplayObject* row : window.getList()->getItems()) {
            TextField* text = GameOptionsList::rowCaption(row);
            if (text == nullptr || text->getText() != caption)
                continue;
            for (DisplayObject* child : row->childList().get())
                if (auto* found = dynamic_cast<Control*>(child); found != nullptr)
                    return found;
        }
        return nullptr;
    }
};

TEST_F(OptionsWindowTest, TheControlsListShowsEachActionWithItsKey)
{
    // The actions are entered before the window is constructed, since its rows are checked without
    // opening it. Keys 75 and 1 must read as "ESC" and "SHIFT", while the action left without a
    // key must show the placeholder text.
    enterInputAction("Pause").keyboardKey = 75;
    enterInputAction("Show Teams").keyboardKey = 1;
    enterInputAction("Move Screen");
    OptionsWindow window(true, true);
    // The whole vector is compared, so an extra row, a missing one or a changed order fails. With
    // the second constructor flag set, the header and the three actions are all there is.
    EXPECT_EQ(captions(window), (std::vector<std::string> { "Controls", "Pause", "Show Teams", "Move Screen" }));
    ASSERT_NE(control<LabelButton>(window, "Pause"), nullptr);
    EXPECT_EQ(control<LabelButton>(window, "Pause")->getLabelText(), "ESC");
    EXPECT_EQ(control<LabelButton>(window, "Show Teams")->getLabelText(), "SHIFT");
    EXPECT_EQ(control<LabelButton>(window, "Move Screen")->getLabelText(), OptionsWindow::noKeyText);
}

TEST_F(OptionsWindowTest, TheMenusVariantAddsTheMusicPlayerAndTheDataSection)
{
    struct Case {
        bool inMatch;
        bool dataSection;
    };
    for (const Case c : { Case { true, false }, Case { false, true } }) {
        OptionsWindow window(c.inMatch, false);
        const std::vector<std::string> texts = captions(window);
        for (const char* always : { "Controls", "Move Scheme", "Show Teams", "Sound", "Music", "Music Volume",
                 "Sound Effects", "Interface Sounds", "Sound Volume" })
            EXPECT_TRUE(has(texts, always)) << always << " in match " << c.inMatch;
        // Comparing with the flag tests both directions: in a match each of these captions must be
        // absent, in the menu each must be present.
        for (const char* menuOnly : { "Music Player", "Data", "Save Game", "Load Game", "Auto iCloud", "Cloud" })
            EXPECT_EQ(has(texts, menuOnly), c.dataSection) << menuOnly << " in match " << c.inMatch;
    }
}

// Both options windows stack their rows from the top down, inside the window's frame: each
// row stands below the one before it at the list's left edge, and the list lies within the
// window, which has a size and a panel to show it on.
TEST_F(OptionsWindowTest, TheRowsStandOneBelowTheOtherInsideTheWindow)
{
    // The ASSERT inside returns from the lambda only, so the caller goes on to the next variant.
    // The trace names the variant in each failure message.
    const auto expectStacked = [](const GameOptionsList& list, const Window& window, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list.orientation, ListOrientation::vertical);
        const std::vector<DisplayObject*> rows = list.getItems();
        ASSERT_GE(rows.size(), 3u);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_FLOAT_EQ(rows[i]->x, rows[0]->x) << i;
            // The y axis points up, so a lower row has the smaller y. The comparison is strict:
            // two rows at the same height would fail.
            EXPECT_LT(rows[i]->y, rows[i - 1]->y) << i;
        }
        EXPECT_GT(window.width, 0.0f);
        EXPECT_GT(window.height, 0.0f);
        // The list's position is measured from the window's own corner, which is why it is
        // compared with 0 and with the window's width and height, not with the window's position.
        EXPECT_GE(list.x, 0.0f);
        EXPECT_GE(list.y, 0.0f);
        EXPECT_LE(list.x + list.width, window.width);
        EXPECT_LE(list.y + list.height, window.height);
    };
    for (const bool inMatch : { true, false }) {
        OptionsWindow window(inMatch, false);
        ASSERT_NE(window.getList(), nullptr);
        expectStacked(*window.getList(), window, inMatch ? "in a match" : "in the menu");
    }
    GameOptionsWindow engineWindow;
    ASSERT_NE(engineWindow.getList(), nullptr);
    EXPECT_EQ(engineWindow.getList()->orientation, ListOrientation::vertical) << "the engine's options window";
}

TEST_F(OptionsWindowTest, ClosingWritesTheSettingsBackAndTheProfileKeepsThemForTheNextStart)
{
    Player* player = install();
    Layer2D host;
    auto owned = std::make_unique<OptionsWindow>(false, false);
    OptionsWindow* window = owned.get();
    // The unique_ptr gives up the window here, so it does not delete it while the layer holds it.
    // The raw pointer was taken beforehand for that reason.
    host.addWindow(owned.release());
    window->open(false, 1);
    // Each toggle flips a starting value: teams and music go from on to off, automatic cloud
    // transfer from off to on. The expectations below therefore depend on the defaults that SetUp
    // restored.
    control<LabelToggle>(*window, "Show Teams")->toggle();
    control<LabelToggle>(*window, "Music")->toggle();
    control<LabelToggle>(*window, "Auto iCloud")->toggle();
    // The results are read only after closing, the step that carries the switches from the rows to
    // the player, the sound settings and the cloud.
    window->close(false);
    EXPECT_EQ(player->showTeams, 0);
    EXPECT_FALSE(SoundSettings::musicEnabled());
    const ICloud& cloud = ICloud::getDefault();
    EXPECT_TRUE(cloud.isAutoUpload());
    EXPECT_TRUE(cloud.isAutoDownload()) << "one toggle sets both";
    // The next start reads the saved profile.
    resetProfilesForTests();
    SoundSettings::resetForTests();
    Player* next = install();
    ASSERT_TRUE(next->load());
    EXPECT_FALSE(SoundSettings::musicEnabled()) << "the profile kept the music switch";
    EXPECT_EQ(next->showTeams, 0);
    // The move scheme was never touched, so it must come back with its default of 1.
    EXPECT_EQ(next->moveScheme, 1);
}

TEST_F(OptionsWindowTest, StoredSwitchesOutsideTheirRangeReadAsTheirDefaults)
{
    struct Case {
        int32_t stored;
        int32_t read;
    };
    // Only 0 and 1 are valid. Any other value, negative or as large as an int32_t can hold,
    // becomes the default 1: a stored 2 reads as true and leaves 1 in the player.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { -1, 1 }, { 2147483647, 1 } };
    Player* player = install();
    for (const Case& c : cases) {
        player->moveScheme = c.stored;
        player->showTeams = c.stored;
        const OptionsWindow::Settings read = OptionsWindow::readSettings();
        EXPECT_EQ(read.moveScheme, c.read == 1) << c.stored;
        EXPECT_EQ(read.showTeams, c.read == 1) << c.stored;
        // Reading also repairs: the corrected number is written back into the player, not just
        // returned in the settings.
        EXPECT_EQ(player->moveScheme, c.read) << c.stored;
        EXPECT_EQ(player->showTeams, c.read) << c.stored;
    }
}

TEST_F(OptionsWindowTest, TheEngineOptionsScreenHoldsTheEngineOptionsWindowOpen)
{
    GameOptionsScreen screen;
    GameOptionsWindow* window = screen.getOptionsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOpen());
    EXPECT_FALSE(window->isOpening()) << "no animation to wait for";
    EXPECT_EQ(window->getList()->getItemCount(), 6) << "the sound header and the five sound rows without a graphics driver";
    // Shown without its animation, the framed window stands in the middle of the screen.
    const corvane::UIBounds& bounds = corvane::uiBounds();
    EXPECT_GT(window->width, 0.0f);
    // Half of the space left over goes on each side: on bounds 480 wide, a window 300 wide would
    // stand at x = 90.
    EXPECT_FLOAT_EQ(window->x, (bounds.getWidth() - window->width) / 2.0f);
    EXPECT_FLOAT_EQ(window->y, (bounds.getHeight() - window->height) / 2.0f);
    // The window's fields are set directly, without going through the rows, so this checks that
    // closing passes the fields on to the sound settings.
    window->music = false;
    window->soundVolume = 0.25f;
    window->close(false);
    EXPECT_FALSE(SoundSettings::musicEnabled());
    EXPECT_FLOAT_EQ(SoundSettings::soundVolume(), 0.25f);
}

} // namespace
