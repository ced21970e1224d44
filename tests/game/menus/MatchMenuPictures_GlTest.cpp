// The menus of a networked match drawn on llvmpipe: the multiplayer window searching for
// players, the same window after a finished handshake failed its check (the players' names
// and why the match was left), the map vote page of a live match with each player's
// proposal and ready mark, and the match's save window telling that a name is needed.
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Window.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapVote.h"
#include "game/menus/MapVoteScreen.h"
#include "game/menus/MenuWindowFrame.h"
#include "game/menus/MultiplayerWindow.h"
#include "game/menus/SaveGameWindow.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/hud/StartupAtlasTestRegions.h"
#include "tests/game/menus/MenuCatalogues.h"
#include "tests/game/menus/MenuFixture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t forestMap = 4;

using MatchMenuPictureBase = uipicture::PictureTest<480, 320, 24, 160>;

class MatchMenuPicturesGl : public MatchMenuPictureBase {
protected:
    void SetUp() override
    {
        MatchMenuPictureBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        uipicture::freshWindowsOnStage(unitsWide, unitsHigh);
        corvane::uiBounds().publishInsetRect();
        registerStartupAtlasTestRegions();
        registerLobbyTextStyles();
        resetState();
        network = &installGameNetwork<RecordingMenuNetwork>();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            resetGameNetworkForTests();
            resetState();
        }
        MatchMenuPictureBase::TearDown();
    }
    static void resetState()
    {
        resetGameStateForTests();
        resetMatchPlayerSetupsForTests();
        lobbyFlags().clear();
        MainMenu::resetFirstMenuForTests();
        Window::resetWindowStatics();
        setSyncedRandomSeed(0);
    }

    DisplayObject& background()
    {
        DisplayObject& top = root(unitsWide);
        top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
        return top;
    }

    // The multiplayer window opened in the middle of the picture, as the menu opens it, without
    // the animation; opening it starts the matchmaking.
    MultiplayerWindow& openMultiplayerWindow()
    {
        DisplayObject& top = background();
        auto* window = new MultiplayerWindow();
        window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
        top.addChild(window);
        window->onOpen();
        window->onOpenAnimationDone(nullptr);
        return *window;
    }

    // The window has its frame's size, and its texts and buttons stand inside it, one below
    // the other: the status under the title band, the names under the status, the buttons
    // at the foot.
    static void expectLaidOutInside(MultiplayerWindow& window)
    {
        ASSERT_GT(window.width, 0.0f);
        ASSERT_GT(window.height, 0.0f);
        TextField* status = window.getStatusField();
        TextField* names = window.getPlayersField();
        ASSERT_NE(status, nullptr);
        ASSERT_NE(names, nullptr);
        float buttonsTop = 0.0f;
        for (std::int32_t id = MultiplayerWindow::hostButton; id <= MultiplayerWindow::cancelButton; ++id) {
            const LabelButton* button = window.getButton(id);
            ASSERT_NE(button, nullptr);
            EXPECT_GE(button->x, 0.0f) << id;
            EXPECT_LE(button->x + button->width, window.width) << id;
            buttonsTop = std::max(buttonsTop, button->y + button->height);
        }
        EXPECT_LE(status->y + status->getTextHeight(true), MenuWindowFrame::contentTop(window)) << "under the title";
        for (TextField* text : { status, names }) {
            EXPECT_GE(text->getTextLeft(), 0.0f);
            EXPECT_LE(text->getTextRight(), window.width);
        }
        if (!names->getText().empty()) {
            EXPECT_LE(names->y + names->getTextHeight(true), status->y) << "the names under the status";
            EXPECT_GE(names->y, buttonsTop) << "the names over the buttons";
        }
        EXPECT_GE(status->y, buttonsTop);
    }

    RecordingMenuNetwork* network = nullptr;
};

TEST_P(MatchMenuPicturesGl, TheMultiplayerWindowSearchingForPlayers)
{
    MultiplayerWindow& window = openMultiplayerWindow();
    ASSERT_EQ(network->matchmaking.size(), 1u);
    ASSERT_EQ(window.getStatus(), MultiplayerWindow::searchingText);
    expectLaidOutInside(window);
    step(60);
    expectPicture("menu_multiplayer_searching");
}

TEST_P(MatchMenuPicturesGl, TheMultiplayerWindowAfterAFailedCheckNamesThePlayersAndWhy)
{
    MultiplayerWindow& window = openMultiplayerWindow();
    network->names = { "Ana", "<b>Bo</b>" };
    network->quality = 0;
    IGameNetwork::events().dispatch(IGameNetwork::HANDSHAKE_FINISHED_ONLINE);
    ASSERT_EQ(window.getStatus(), MultiplayerWindow::poorConnectionText);
    ASSERT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST }));
    expectLaidOutInside(window);
    step(60);
    expectPicture("menu_multiplayer_failed");
}

TEST_P(MatchMenuPicturesGl, TheMapVoteShowsEachProposalWithItsReadyMark)
{
    network->live = true;
    MatchPlayerSetup own = MatchPlayerSetup::placeholder(1, false);
    own.setInt32At(MatchPlayerSetup::mapTypeOffset, forestMap);
    MatchPlayerSetup other = MatchPlayerSetup::placeholder(2, false);
    other.setInt32At(MatchPlayerSetup::mapTypeOffset, -1);
    other.setTextAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize, "<i>Fort</i>");
    addMatchPlayerSetup(own);
    addMatchPlayerSetup(other);
    lobbyFlags()[2] = MapVote::readyFlag;
    DisplayObject& top = background();
    auto* menu = new MainMenu(MainMenu::mapVotePage);
    top.addChild(menu);
    auto* page = dynamic_cast<MapVoteScreen*>(menu->getShownPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getVoteText(), nullptr);
    ASSERT_EQ(page->getVoteText()->getText(), "Player 1: Map 4\nPlayer 2: <i>Fort</i> (ready)");
    ASSERT_FALSE(page->hasDrawn()) << "the local player is not ready yet";
    // The proposals stand above the column of buttons, inside the page.
    TextField* text = page->getVoteText();
    const Layout* column = page->getButtonLayout();
    ASSERT_NE(column, nullptr);
    EXPECT_GE(text->y, column->y + column->height);
    EXPECT_LE(text->y + text->getTextHeight(true), unitsHigh);
    EXPECT_GE(text->getTextLeft(), 0.0f);
    EXPECT_LE(text->getTextRight(), unitsWide);
    step(60);
    expectPicture("menu_map_vote");
}

// The save window in its frame: "Save" beside the name field at its foot, the message above
// them inside the frame, under the title. (The name field is the platform's own text view,
// which the picture does not draw.)
TEST_P(MatchMenuPicturesGl, TheSaveWindowAsksForANameInsideItsFrame)
{
    DisplayObject& top = background();
    auto* window = new SaveGameWindow();
    window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    window->onOpen();
    window->onOpenAnimationDone(nullptr);
    ASSERT_FALSE(window->save(""));
    ASSERT_EQ(window->getMessage(), SaveGameWindow::emptyNameText);
    ASSERT_GT(window->width, 0.0f);
    ASSERT_GT(window->height, 0.0f);
    TextField* message = nullptr;
    const LabelButton* saveButton = nullptr;
    for (int i = 0; i < window->getNumChildren(); ++i) {
        DisplayObject* child = window->getChildAt(i);
        if (auto* text = dynamic_cast<TextField*>(child); text != nullptr && text->getText() == window->getMessage())
            message = text;
        if (auto* button = dynamic_cast<LabelButton*>(child);
            button != nullptr && button->getLabelText() == SaveGameWindow::saveTitle)
            saveButton = button;
    }
    ASSERT_NE(message, nullptr);
    ASSERT_NE(saveButton, nullptr);
    EXPECT_LE(saveButton->x + saveButton->width, window->width);
    EXPECT_GE(message->y, saveButton->y + saveButton->height) << "the message over the button";
    EXPECT_LE(message->getTextRight(), window->width);
    EXPECT_LE(message->y + message->getTextHeight(true), MenuWindowFrame::contentTop(*window));
    step(60);
    expectPicture("menu_save_window_empty_name");
}

INSTANTIATE_TEST_SUITE_P(Contexts, MatchMenuPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
