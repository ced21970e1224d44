// The menus' windows: the store (one purchase at a time, one grant per purchase), the save
// window's three outcomes, the multiplayer window's matchmaking and its check of a finished
// handshake, and the opening loading window's order of work.
#include "engine/core/Event.h"
#include "engine/core/InputEvent.h"
#include "engine/platform/ICloud.h"
#include "engine/resources/DataManager.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/LabelButton.h"
#include "game/data/GameCurrency.h"
#include "game/data/Player.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/ModePage.h"
#include "game/menus/MultiplayerWindow.h"
#include "game/menus/SaveGameWindow.h"
#include "game/menus/StoreWindow.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A store whose purchases complete when the test says so.
class HeldStore : public IStore {
public:
    // Leaves the purchase open, so a test can look at the time between asking and completing.
    void purchaseProduct(std::string_view productId) override { asked.emplace_back(productId); }
    void complete(const std::string& id, bool restored = false)
    {
        // The update follows at once, so the window has dealt with the purchase by the time this
        // returns and tests can check straight away.
        purchaseCompleted(id, 1, restored);
        update();
    }
    std::vector<std::string> asked;
};

class MenuWindowsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The base fixture's reset does not cover the currencies, so they are reset here and again
        // in the teardown.
        resetCurrenciesForTests();
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        store.setProductIdPrefix("km");
        for (const char* id : { "km.minerals1", "km.minerals2" }) {
            store.addProduct(id, 1, -1);
            // The character at index 11 is the digit after "km.minerals": 1 gives 2500 and 2 gives
            // 7500.
            registerCurrencyBundle(id, "rare_minerals", id[11] == '1' ? 2500 : 7500);
        }
        // Lacks the "km" prefix, so the window must leave it out of its list.
        store.addProduct("other.thing", 1, -1);
        IStore::setInstance(&store);
    }
    void TearDown() override
    {
        // The store is a member of this fixture, so the global pointer is dropped before the
        // member is destroyed.
        IStore::setInstance(nullptr);
        // The loading steps and the loader are static and may hold references to a finished test's
        // locals.
        GameOpeningLoadingWindow::resetLoadingForTests();
        ICloud::resetInstance();
        resetCurrenciesForTests();
        MenuFixture::TearDown();
    }
    HeldStore store;
};

TEST_F(MenuWindowsTest, TheStoreListsItsOwnProductsWithWhatEachGives)
{
    MainMenu menu(MainMenu::defaultPage);
    StoreWindow* window = menu.storeWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isOpen());
    window->open(false, MainMenu::windowLevel);
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->getProductIds(), (std::vector<std::string> { "km.minerals1", "km.minerals2" }));
    ASSERT_NE(window->getRow(1), nullptr);
    // Row 1 is the second product. Its label joins the bundle's amount, the currency and a price,
    // with "--" standing in for the price.
    EXPECT_EQ(window->getRow(1)->getLabelText(), "7500 rare_minerals - --") << "no price before the store answered";
}

TEST_F(MenuWindowsTest, TheStoreBuysOneProductAtATimeAndGrantsEachCompletedPurchaseOnce)
{
    MainMenu menu(MainMenu::defaultPage);
    StoreWindow* window = menu.storeWindow;
    window->open(false, MainMenu::windowLevel);
    const int32_t before = getPlayerCurrency("rare_minerals", GLOBAL_CURRENCY_PLAYER);
    // A null `buy` or `complete` skips that half of the step. `granted` is the total since the
    // start and not the step's own share: 2500 after the first purchase, then 2500 + 7500 = 10000.
    struct Step {
        const char* what;
        const char* buy;
        bool accepted;
        const char* complete;
        int32_t granted;
    };
    const Step steps[] = {
        { "the first purchase", "km.minerals1", true, nullptr, 0 },
        { "a second one while the first runs", "km.minerals2", false, nullptr, 0 },
        { "the first completes", nullptr, false, "km.minerals1", 2500 },
        { "a product the store has not", "km.minerals9", false, nullptr, 2500 },
        { "then the second", "km.minerals2", true, "km.minerals2", 10000 },
    };
    for (const Step& step : steps) {
        if (step.buy != nullptr) {
            EXPECT_EQ(window->buy(step.buy), step.accepted) << step.what;
        }
        if (step.complete != nullptr)
            store.complete(step.complete);
        EXPECT_EQ(getPlayerCurrency("rare_minerals", GLOBAL_CURRENCY_PLAYER) - before, step.granted) << step.what;
    }
    // The purchase refused while another ran and the unknown product must be stopped in the
    // window: neither reached the store.
    EXPECT_EQ(store.asked, (std::vector<std::string> { "km.minerals1", "km.minerals2" }));
    store.complete("km.minerals2", true);
    EXPECT_EQ(getPlayerCurrency("rare_minerals", GLOBAL_CURRENCY_PLAYER) - before, 10000)
        << "a restored purchase grants nothing";
}

// A completed purchase is saved with the player at once: nothing else need save the profile
// before the program ends. A restored purchase grants and saves nothing.
TEST_F(MenuWindowsTest, ACompletedPurchaseIsSavedWithThePlayerAtOnce)
{
    DataManager::setCompressBlob(false);
    DataManager::onApplicationCreated();
    DataManager::setStorageMode(DataManager::selfStorageMode);
    // Moves the currency into the group that is saved with the player, so that its amount can be
    // read back from the stored data below.
    findCurrency("rare_minerals")->category = SAVED_CURRENCY_GROUP;
    setCurrentProfile(new Player(), false);
    setCurrentPlayerName("anna");
    // Gives the player a saved profile before the purchase, with the currency still at 0.
    saveCurrentProfile();
    MainMenu menu(MainMenu::defaultPage);
    StoreWindow* window = menu.storeWindow;
    window->open(false, MainMenu::windowLevel);
    ASSERT_EQ(DataManager::getInt("currencyrare_minerals"), 0);
    ASSERT_TRUE(window->buy("km.minerals2"));
    EXPECT_EQ(DataManager::getInt("currencyrare_minerals"), 0) << "nothing is granted before the purchase completes";
    store.complete("km.minerals2");
    // The test does not save between the completion and this read, so the stored 7500 must come
    // from the window's own handling.
    EXPECT_EQ(DataManager::getInt("currencyrare_minerals"), 7500);
    // Makes memory and storage differ. If the restored purchase saved anything, the stored amount
    // would turn into 0, or into 2500 if it also granted, instead of staying 7500.
    findCurrency("rare_minerals")->value = 0;
    store.complete("km.minerals1", true);
    EXPECT_EQ(DataManager::getInt("currencyrare_minerals"), 7500) << "a restored purchase saves nothing";
    resetProfilesForTests();
    // The base fixture resets the profiles but not the player state, so this test has to clear it
    // itself.
    resetPlayerStateForTests();
}

// The store's rows lie inside the window one below the other.
TEST_F(MenuWindowsTest, TheStoresRowsLieInsideItOneBelowTheOther)
{
    MainMenu menu(MainMenu::defaultPage);
    StoreWindow* window = menu.storeWindow;
    window->open(false, MainMenu::windowLevel);
    window->refreshProducts();
    // Checked first, so that a window without a size is reported as such and not as a fault of its
    // rows.
    ASSERT_GT(window->width, 0.0f);
    ASSERT_GT(window->height, 0.0f);
    for (std::size_t i = 0; i < window->getProductIds().size(); ++i) {
        SCOPED_TRACE(i);
        const LabelButton* row = window->getRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_GE(row->x, 0.0f);
        EXPECT_GE(row->y, 0.0f);
        EXPECT_LE(row->x + row->width, window->width);
        EXPECT_LE(row->y + row->height, window->height);
        if (i > 0) {
            // The y axis runs up, so a row further down the list has the smaller y.
            EXPECT_LT(row->y, window->getRow(i - 1)->y);
        }
    }
}

TEST_F(MenuWindowsTest, ClosingTheStoreSaysSoAndOpeningItAgainFreesAPurchaseThatNeverEnded)
{
    MainMenu menu(MainMenu::defaultPage);
    StoreWindow* window = menu.storeWindow;
    int closed = 0;
    window->open(false, MainMenu::windowLevel);
    ASSERT_TRUE(window->buy("km.minerals1"));
    EXPECT_TRUE(window->isPurchasing());
    // A listener is bound as an object and one of its methods, so the count is kept through a
    // small Object made for this test.
    struct Counter : Object {
        int* count = nullptr;
        void onClosed(Event* event)
        {
            (void)event;
            ++*count;
        }
    } counter;
    counter.count = &closed;
    window->addEventListener(WindowEvent::closed, Functor(&counter, &Counter::onClosed));
    window->close(false);
    EXPECT_EQ(closed, 1);
    window->open(false, MainMenu::windowLevel);
    // A purchase still marked as running would make buy refuse the next one, as in the test of one
    // purchase at a time. Opening the window again is what clears the mark.
    EXPECT_FALSE(window->isPurchasing()) << "a failed purchase is only logged by the store";
    // The counter is declared after the menu and so is destroyed before it. Its listener must be
    // gone by then, or the window would keep a pointer to a dead object.
    window->removeListenersOf(&counter);
}

TEST_F(MenuWindowsTest, TheSaveWindowSavesUnderANameClosesAndOtherwiseSaysWhy)
{
    // `saves` is what the save operation answers and `saved` what the window must return. They
    // differ for the empty name: the operation would accept it but must not be asked.
    struct Case {
        const char* what;
        std::string name;
        bool saves;
        bool saved;
        const char* message;
    };
    const Case cases[] = {
        { "a saved game", "Fort Knox", true, true, "" },
        { "an empty name", "", true, false, SaveGameWindow::emptyNameText },
        { "a refused save", "Fort Knox", false, false, SaveGameWindow::failedText },
        { "a name that looks like a path is the save's to handle", "../../etc", true, true, "" },
    };
    for (const Case& c : cases) {
        // A new host and window for each case, so no message, name or open state carries over from
        // the one before.
        Layer2D host;
        auto owned = std::make_unique<SaveGameWindow>();
        SaveGameWindow* window = owned.get();
        host.addWindow(owned.release());
        std::vector<std::string> names;
        // Notes the name it is given before it answers, so a refused save still shows that it was
        // asked.
        SaveGameWindow::saveOperation() = [&names, &c](const std::string& name) {
            names.push_back(name);
            return c.saves;
        };
        window->open(false, MainMenu::windowLevel);
        window->getNameField()->setText(c.name);
        EXPECT_EQ(window->save(window->getTypedName()), c.saved) << c.what;
        // After a failure the window stays open, which keeps the message in view and lets the
        // player try another name.
        EXPECT_EQ(window->isOpen(), !c.saved) << c.what;
        EXPECT_EQ(window->getMessage(), c.message) << c.what;
        EXPECT_EQ(names.size(), c.name.empty() ? 0u : 1u) << c.what;
        if (!names.empty()) {
            EXPECT_EQ(names[0], c.name) << "handed on as typed: " << c.what;
        }
    }
    // The last case's operation still refers to locals of the loop that no longer exist, so it is
    // dropped before another window is used.
    SaveGameWindow::saveOperation() = nullptr;
    Layer2D host;
    auto owned = std::make_unique<SaveGameWindow>();
    SaveGameWindow* window = owned.get();
    host.addWindow(owned.release());
    window->open(false, MainMenu::windowLevel);
    EXPECT_FALSE(window->save("Anything")) << "without a save operation nothing is saved";
    EXPECT_EQ(window->getMessage(), SaveGameWindow::failedText);
}

// The name field takes the taps that land where it shows in the window, in the host layer's
// units (the units touches come in): from its left edge to the right, wherever the window
// stands. Beside it, to either side, a tap is not the field's.
TEST_F(MenuWindowsTest, ATapWhereTheSaveWindowsNameFieldShowsStartsTheTyping)
{
    constexpr float windowX = 100.0f;
    constexpr float windowY = 50.0f;
    // The field starts one margin in from the window's left edge, and the window stands away from
    // the origin. A field that compared taps with its position inside the window would therefore
    // miss them.
    constexpr float fieldLeft = windowX + SaveGameWindow::margin;
    constexpr float fieldMiddleY = windowY + SaveGameWindow::margin + SaveGameWindow::fieldHeight / 2.0f;
    struct Case {
        const char* what;
        float x;
        int result;
    };
    // The taps lie 5 units inside and 20 units outside either edge, so a field that is shifted, or
    // too narrow or wide by more than that, fails at least one case.
    const Case cases[] = {
        { "near its left edge", fieldLeft + 5.0f, InputTextField::handled },
        { "near its right edge", fieldLeft + SaveGameWindow::fieldWidth - 5.0f, InputTextField::handled },
        { "left of it", fieldLeft - 20.0f, InputTextField::notHandled },
        { "right of it", fieldLeft + SaveGameWindow::fieldWidth + 20.0f, InputTextField::notHandled },
    };
    Layer2D host;
    auto owned = std::make_unique<SaveGameWindow>();
    SaveGameWindow* window = owned.get();
    host.addWindow(owned.release());
    window->setPosition(windowX, windowY, 0.0f);
    window->open(false, MainMenu::windowLevel);
    // Finishes the opening by hand, since no frames run in this test to play an animation.
    window->onOpenAnimationDone(nullptr);
    for (const Case& c : cases) {
        InputEvent tap;
        tap.phase = InputEvent::TOUCH_TAPPED;
        tap.x = c.x;
        tap.y = fieldMiddleY;
        EXPECT_EQ(window->getNameField()->handleTouch(tap), c.result) << c.what;
    }
}

// The window is made with the controls and stays hidden most of the match: its name field takes
// no tap before the window shows, nor after it has closed, wherever the field last stood.
TEST_F(MenuWindowsTest, TheSaveWindowsNameFieldTakesNoTapWhileTheWindowIsHidden)
{
    constexpr float windowX = 100.0f;
    constexpr float windowY = 50.0f;
    // Aimed at the place where the field shows once the window is open at its position.
    InputEvent tap;
    tap.phase = InputEvent::TOUCH_TAPPED;
    tap.x = windowX + SaveGameWindow::margin + 5.0f;
    tap.y = windowY + SaveGameWindow::margin + SaveGameWindow::fieldHeight / 2.0f;
    Layer2D host;
    auto owned = std::make_unique<SaveGameWindow>();
    SaveGameWindow* window = owned.get();
    host.addWindow(owned.release());
    window->setPosition(windowX, windowY, 0.0f);
    // The same spot without the window's offset: where the field would lie if the window stood at
    // the origin. A field that listened from the moment it was made could take a tap here.
    InputEvent atMade = tap;
    atMade.x = SaveGameWindow::margin + 5.0f;
    atMade.y = SaveGameWindow::margin + SaveGameWindow::fieldHeight / 2.0f;
    EXPECT_EQ(window->getNameField()->handleTouch(atMade), InputTextField::notHandled) << "where it was made";
    window->open(false, MainMenu::windowLevel);
    window->onOpenAnimationDone(nullptr);
    EXPECT_EQ(window->getNameField()->handleTouch(tap), InputTextField::handled) << "shown";
    window->close(false);
    // The very tap that was handled a moment ago, so closing the window is the one thing that can
    // change the answer.
    EXPECT_EQ(window->getNameField()->handleTouch(tap), InputTextField::notHandled) << "closed";
}

TEST_F(MenuWindowsTest, TheMultiplayerWindowMatchesTwoPlayersInGroupZeroAndChecksTheFinishedHandshake)
{
    MainMenu menu(MainMenu::defaultPage);
    MultiplayerWindow* window = menu.multiplayerWindow;
    // Opening the window is enough to start the search; no button is pressed before the request is
    // checked.
    window->open(false, MainMenu::windowLevel);
    // Two players in group 0, this device deciding the start: the handshake, and so the check,
    // comes before the session begins.
    EXPECT_EQ(network->matchmaking, (std::vector<std::vector<int32_t>> { { 2, 2, 0, 1 } }));
    EXPECT_EQ(window->getStatus(), MultiplayerWindow::searchingText);
    struct Case {
        const char* what;
        int32_t handshakeEvent;
        int32_t quality;
        // The other players: the network's match players leave out the local one.
        std::vector<std::string> players;
        bool passes;
        const char* status;
    };
    // Quality 1 passes and 0 does not, so the check asks for more than zero. The local player is
    // not in the list, so one name makes the wanted two players, while none or two names give the
    // wrong count.
    const Case cases[] = {
        { "online, good", IGameNetwork::HANDSHAKE_FINISHED_ONLINE, 80, { "Bo" }, true,
            MultiplayerWindow::startingText },
        { "local, good", IGameNetwork::HANDSHAKE_FINISHED_LOCAL, 1, { "Bo" }, true, MultiplayerWindow::startingText },
        { "no quality", IGameNetwork::HANDSHAKE_FINISHED_ONLINE, 0, { "Bo" }, false,
            MultiplayerWindow::poorConnectionText },
        { "alone", IGameNetwork::HANDSHAKE_FINISHED_LOCAL, 90, {}, false, MultiplayerWindow::wrongCountText },
        { "three", IGameNetwork::HANDSHAKE_FINISHED_ONLINE, 90, { "Bo", "Cy" }, false,
            MultiplayerWindow::wrongCountText },
    };
    for (const Case& c : cases) {
        // One window and one network serve all the cases, so both lists are emptied to show what
        // this handshake alone caused.
        network->disconnects.clear();
        network->sessionBeginnings.clear();
        network->quality = c.quality;
        network->names = c.players;
        // The event is handled within this call, so the status and the lists can be checked right
        // after it.
        IGameNetwork::events().dispatch(c.handshakeEvent);
        EXPECT_EQ(window->getStatus(), c.status) << c.what;
        EXPECT_EQ(network->disconnects.empty(), c.passes) << c.what;
        // A passed check lets the start go on.
        EXPECT_EQ(network->sessionBeginnings, c.passes ? std::vector<bool> { false } : std::vector<bool> {}) << c.what;
        if (!c.passes) {
            // A failed check leaves the match exactly once, with the same reason as the player's
            // own cancel.
            EXPECT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST })) << c.what;
        }
    }
}

TEST_F(MenuWindowsTest, PlayersNamesShowAsPlainTextAndCancelLeavesWithFiftyTwo)
{
    MainMenu menu(MainMenu::defaultPage);
    MultiplayerWindow* window = menu.multiplayerWindow;
    // Set before the window opens, as the names are read back without a handshake in between.
    network->names = { "<b>Ana</b>", "Bo" };
    window->open(false, MainMenu::windowLevel);
    EXPECT_EQ(window->getPlayerNames(), "<b>Ana</b>\nBo");
    window->cancel();
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST }));
    EXPECT_FALSE(window->isOpen());
    // The second opening plays a refused request. The same window must then replace its status and
    // not go on saying that it searches.
    network->matchmakingStarts = false;
    window->open(false, MainMenu::windowLevel);
    EXPECT_EQ(window->getStatus(), MultiplayerWindow::notStartedText);
}

// The frame's "X" (and the escape key on it) leaves the matchmaking as "Cancel" does, rather
// than closing the window over a search that goes on.
TEST_F(MenuWindowsTest, TheMultiplayerWindowsCloseButtonLeavesWithFiftyTwo)
{
    MainMenu menu(MainMenu::defaultPage);
    MultiplayerWindow* window = menu.multiplayerWindow;
    window->open(false, MainMenu::windowLevel);
    // Looked up by its child id among the frame's parts. The cast gives null both for a missing
    // child and for one that is not a button, and the next line stops the test in either case.
    auto* close = dynamic_cast<Button*>(window->getChildById(WindowChild::closeButton));
    ASSERT_NE(close, nullptr);
    // Sent through the button itself, so the test covers the link from the frame to the window's
    // leaving and not just the cancel method.
    ButtonEvent click(ButtonEventType::click, close);
    close->dispatchEvent(&click);
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { IGameNetwork::REASON_PLAYER_REQUEST }));
    EXPECT_FALSE(window->isOpen());
}

TEST_F(MenuWindowsTest, TheOpeningLoadingWindowStartsTheCloudThenRunsBothStepsAndTheLoaderWithItsProgress)
{
    // Holds the test's own list by reference, so the cloud, the two steps and the loader write
    // into one list and their order can be compared as a whole.
    struct RecordingCloud : ICloud {
        explicit RecordingCloud(std::vector<std::string>& calls)
            : calls(calls)
        {
        }
        void init() override { calls.push_back("cloud"); }
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    ICloud::setInstance(std::make_unique<RecordingCloud>(calls));
    GameOpeningLoadingWindow window;
    // Read when a step runs and not when it is set up, so each entry carries the progress the
    // window had reached at that moment.
    auto progress = [&window] { return std::to_string(static_cast<int>(window.getProgress())); };
    // The steps sit in a static table and refer to this test's locals; the fixture's teardown
    // clears them.
    GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::FIRST_LOADING_STEP]
        = [&] { calls.push_back("-96 at " + progress()); };
    GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::SECOND_LOADING_STEP]
        = [&] { calls.push_back("-97 at " + progress()); };
    GameOpeningLoadingWindow::resourceLoader() = [&] { calls.push_back("resources at " + progress()); };
    window.runLoading();
    // Progress is moved on before each piece of work: the steps see 40 and 60 and the loader 80.
    // The full 100 is reached after the loader has returned.
    EXPECT_EQ(calls, (std::vector<std::string> { "cloud", "-96 at 40", "-97 at 60", "resources at 80" }));
    EXPECT_FLOAT_EQ(window.getProgress(), 100.0f);
}

// The mode page's four starts.
TEST_F(MenuWindowsTest, EachModeStartsItsGame)
{
    // `calls` is what the game flow must be asked, in order, and `page` the menu's state
    // afterwards.
    struct Case {
        int32_t mode;
        std::vector<std::string> calls;
        int32_t page;
        bool heroWindow;
    };
    // The campaign just changes the page, and the editor starts a game without a scenario. Co-op
    // stays on the mode page, because the hero window opens over it.
    const Case cases[] = {
        { ModePage::campaignButton, {}, MainMenu::campaignPage, false },
        { ModePage::coopButton, { "newGame 1", "startScenario 2" }, MainMenu::modePage, true },
        { ModePage::sandboxButton, { "newGame 2", "startScenario 0" }, MainMenu::lobbyPage, false },
        { ModePage::editorButton, { "newGame 3" }, MainMenu::modePage, false },
    };
    for (const Case& c : cases) {
        // The flow belongs to the fixture and outlives each pass, while the menu is new for each
        // case and starts on the mode page with its windows closed.
        flow.calls.clear();
        MainMenu menu(MainMenu::defaultPage);
        auto* page = dynamic_cast<ModePage*>(menu.getShownPage());
        ASSERT_NE(page, nullptr);
        page->startMode(c.mode);
        EXPECT_EQ(flow.calls, c.calls) << c.mode;
        EXPECT_EQ(menu.getState(), c.page) << c.mode;
        EXPECT_EQ(menu.heroSelectWindow->isOpen(), c.heroWindow) << c.mode;
        if (c.heroWindow) {
            // Stands in for the player's choice of a hero. The menu listens for this event on the
            // window and opens the multiplayer window in answer.
            menu.heroSelectWindow->dispatch(MainMenu::heroChosenEvent);
            EXPECT_TRUE(menu.multiplayerWindow->isOpen()) << "a co-op game goes on to matchmaking";
        }
    }
}

} // namespace
