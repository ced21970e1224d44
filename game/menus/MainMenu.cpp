/*
 * Runs the main menu as a set of pages made on first use, of which showPage displays one, along
 * with the windows that open above them. The pages found so far are kept by number, and a stack of
 * visited pages lets the back button retrace the player's path. Each page change clears the back
 * button before the new page's onShow runs. Other code reaches the live menu through current(),
 * and the hero window's event leads from here into the game or to the multiplayer window.
 */
#include "game/menus/MainMenu.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/display/Layer.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "engine/text/TextField.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/DialogueWindow.h"
#include "game/menus/CampaignPage.h"
#include "game/menus/EquipScreen.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MapVoteScreen.h"
#include "game/menus/MenuSubLayer.h"
#include "game/menus/ModePage.h"
#include "game/menus/MultiplayerWindow.h"
#include "game/menus/StoreWindow.h"
#include "game/multiplayer/VersusRatings.h"

#include <array>
#include <memory>

namespace {

// hasPage checks against this list, while makePage has a switch of its own. A new page must be
// added to both, or it is accepted as a state with nothing to show.
constexpr std::array<int32_t, 4> menuPages { MainMenu::modePage, MainMenu::campaignPage, MainMenu::mapVotePage,
    MainMenu::lobbyPage };

MainMenu*& live()
{
    static MainMenu* menu = nullptr;
    return menu;
}

bool& firstMenuMade()
{
    static bool made = false;
    return made;
}

bool& inviteFlag()
{
    static bool received = false;
    return received;
}

// Drawing follows the alpha and touches follow both: a hidden object has neither. A page is a
// layer, and a layer takes no alpha from its parent nor passes its own on by itself: its own
// alpha is made its drawn one here, so that its content follows it.
void showObject(DisplayObject* object, bool on)
{
    if (object == nullptr)
        return;
    object->setVisible(on);
    object->setAlpha(on ? 1.0f : 0.0f);
    if (dynamic_cast<Layer*>(object) != nullptr)
        object->updateCombinedAlphaAsRoot();
}

} // namespace

// Creates the windows and the hidden back button before the first page, because showPage already
// uses the button. An unknown page number falls back to the mode page.
MainMenu::MainMenu(int32_t page)
    : firstPage(page)
{
    className = "MainMenu";
    // The pending result of a match the program did not see end counts once per run.
    if (!firstMenuMade()) {
        firstMenuMade() = true;
        applyPendingRating();
    }
    auto multiplayer = std::make_unique<MultiplayerWindow>();
    multiplayerWindow = multiplayer.get();
    addWindow(multiplayer.release());
    auto heroSelect = std::make_unique<HeroSelectWindow>();
    heroSelectWindow = heroSelect.get();
    heroSelect->addEventListener(heroChosenEvent, Functor(this, &MainMenu::onHeroChosen));
    addWindow(heroSelect.release());
    auto store = std::make_unique<StoreWindow>();
    storeWindow = store.get();
    addWindow(store.release());
    auto dialogue = std::make_unique<DialogueWindow>();
    dialogueWindow = dialogue.get();
    dialogue.release()->configureForOwner(*this);
    // The menu may have no size of its own yet; pageSize then works from the stage, so the text
    // still gets a usable width.
    if (TextField* body = dialogueWindow->getBodyText(); body != nullptr)
        body->setWidth(pageSize()[0] * dialogueBodyShare);
    auto back = std::make_unique<LabelButton>();
    back->setChildTexture(Button::backgroundId, backButtonImage, backButtonSize, backButtonSize);
    back->setSize(backButtonSize, backButtonSize);
    back->setPosition(backButtonMargin, backButtonMargin, 0.0f);
    back->addEventListener(ButtonEventType::click, Functor(this, &MainMenu::onBackClicked));
    showObject(back.get(), false);
    backButton = back.get();
    addChild(back.release());
    // Set before the first page is made, so that code run while building it can already find the
    // menu through current().
    live() = this;
    showPage(hasPage(page) ? page : modePage);
}

MainMenu::~MainMenu()
{
    // A newer menu may have registered itself before this one is destroyed, and its entry must
    // stay.
    if (live() == this)
        live() = nullptr;
}

MainMenu* MainMenu::current()
{
    return live();
}

bool MainMenu::hasPage(int32_t page)
{
    for (int32_t known : menuPages)
        if (known == page)
            return true;
    return false;
}

// The checked way to change pages: an unknown number is logged and refused, and the current page
// stays as it is.
bool MainMenu::setState(int16_t page)
{
    if (!hasPage(page)) {
        appendLog("MainMenu::setState - the menu has no page %d", page);
        return false;
    }
    showPage(page);
    return true;
}

MenuSubLayer* MainMenu::getPage(int32_t page) const
{
    return dynamic_cast<MenuSubLayer*>(getPageLayer(page));
}

Layer2D* MainMenu::getPageLayer(int32_t page) const
{
    const auto found = pages.find(page);
    return found != pages.end() ? found->second.get() : nullptr;
}

// Makes a page, hands it to the menu as a child and records it in the map for later showings. It
// returns null for an unknown number.
Layer2D* MainMenu::makePage(int32_t page)
{
    std::unique_ptr<Layer2D> made;
    switch (page) {
    case modePage:
        made = std::make_unique<ModePage>();
        break;
    case campaignPage:
        made = std::make_unique<CampaignPage>();
        break;
    case mapVotePage:
        made = std::make_unique<MapVoteScreen>();
        break;
    case lobbyPage:
        // An installed factory takes precedence over the default lobby. It returns a raw pointer
        // that is owned from here on, and it may return null, which is caught below.
        if (const auto& factory = lobbyPageFactory(); factory)
            made.reset(factory());
        else
            made = std::make_unique<EquipScreen>();
        break;
    default:
        return nullptr;
    }
    if (made == nullptr)
        return nullptr;
    made->setSize(width, height);
    Layer2D* added = made.get();
    addChild(made.release());
    // The back button stays above every page.
    if (LabelButton* back = backButton.get(); back != nullptr)
        addChild(back);
    pages[page] = added;
    return added;
}

// Hides the old page, finds or makes the new one, updates the visited stack and finally shows the
// page. Pages other than the lobby are kept hidden and used again.
void MainMenu::showPage(int32_t page)
{
    const int32_t leaving = getState();
    if (Layer2D* old = getPageLayer(leaving); old != nullptr && leaving != page)
        showObject(old, false);
    // Cleared before the new page is made or shown, so a back button that the page sets up in
    // onShow stays.
    setBackButton(noBackButton, std::string());
    // The lobby page is made afresh each time it comes up.
    if (page == lobbyPage)
        if (Layer2D* old = getPageLayer(lobbyPage); old != nullptr) {
            // The entry leaves the map before the layer is destroyed, so the lookup below finds
            // nothing and makes a new page.
            pages.erase(lobbyPage);
            old->destroy(true);
        }
    Layer2D* shown = getPageLayer(page);
    if (shown == nullptr)
        shown = makePage(page);
    // Going to the page on top of the stack counts as going back and removes it; any other move
    // records the page being left. From mode to campaign to map vote the stack is mode, campaign;
    // going back to campaign leaves just mode.
    if (leaving != page && hasPage(leaving)) {
        if (!visited.empty() && visited.back() == page)
            visited.pop_back();
        else
            visited.push_back(leaving);
    }
    // The mode page is the root, so no history is kept behind it.
    if (page == modePage)
        visited.clear();
    state = static_cast<int16_t>(page);
    if (shown == nullptr)
        return;
    showObject(shown, true);
    if (auto* sub = dynamic_cast<MenuSubLayer*>(shown); sub != nullptr)
        sub->onShow();
}

// Until the menu has a size, the stage size is divided by the menu's scale: a stage 960 wide at
// scale 2 gives 480. A scale of zero or less counts as 1, which avoids dividing by zero.
std::array<float, 2> MainMenu::pageSize() const
{
    if (width > 0.0f && height > 0.0f)
        return { width, height };
    const std::array<float, 2> screen = getStageSize();
    const float scale = scaleX > 0.0f ? scaleX : 1.0f;
    return { screen[0] / scale, screen[1] / scale };
}

void MainMenu::centreColumn(Layout& column) const
{
    column.direction = LayoutCode::mirrored;
    // Arranging comes first, because the centring needs the column's final size.
    column.arrange();
    const std::array<float, 2> size = pageSize();
    column.setPosition((size[0] - column.width) * 0.5f, (size[1] - column.height) * 0.5f, 0.0f);
}

MenuSubLayer* MainMenu::currentPage() const
{
    return dynamic_cast<MenuSubLayer*>(getShownPage());
}

bool MainMenu::isStoreWindowOpen() const
{
    return storeWindow != nullptr && storeWindow->isOpen();
}

void MainMenu::openStoreWindow()
{
    if (storeWindow != nullptr)
        storeWindow->open(true, windowLevel);
}

// Goes through the hidden pages too, so they are current when they are shown again; pages that
// don't implement RefreshingPage are passed over.
void MainMenu::refresh()
{
    for (const auto& [number, page] : pages)
        if (auto* refreshing = dynamic_cast<RefreshingPage*>(page.get()); refreshing != nullptr)
            refreshing->refreshPage();
}

// The id decides what onBackButton does, and the text is used as the question when leaving a
// match. The value noBackButton hides the button.
void MainMenu::setBackButton(int32_t id, const std::string& confirmText)
{
    backButtonId = id;
    backButtonText = confirmText;
    if (LabelButton* back = backButton.get(); back != nullptr)
        showObject(back, id != noBackButton);
}

void MainMenu::onBackClicked(Event* event)
{
    (void)event;
    onBackButton();
}

void MainMenu::onBackButton()
{
    if (backButtonId == previousPageButton) {
        // The stack is only read here; showPage removes the entry when it sees that the target is
        // on top. An empty stack leads to the mode page.
        const int32_t previous = visited.empty() ? modePage : visited.back();
        setState(static_cast<int16_t>(previous));
        return;
    }
    if (backButtonId != leaveMatchButton)
        return;
    // One question at a time; an answered one (perhaps still fading out) makes way for a new one.
    if (ConfirmWindow* old = leaveQuestion.get(); old != nullptr) {
        if (old->isOpen())
            return;
        destroyWindow(old);
    }
    auto question = std::make_unique<ConfirmWindow>();
    question->setMessage(backButtonText);
    question->addEventListener(Layer2DEvent::confirmed, Functor(this, &MainMenu::onLeaveConfirmed));
    leaveQuestion = question.get();
    ConfirmWindow* shown = question.get();
    addWindow(question.release());
    showWindow(shown, windowLevel, true);
}

// A co-op game goes on to the multiplayer window, while other game types switch the application
// straight to the game screen.
void MainMenu::onHeroChosen(Event* event)
{
    (void)event;
    if (gameType() == GAME_TYPE_COOP) {
        if (multiplayerWindow != nullptr)
            multiplayerWindow->open(true, windowLevel);
        return;
    }
    if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
        application->setState(GAME_SCREEN_ID);
}

// Disconnects before changing the page. Showing the mode page also empties the visited stack, so
// the back button can't return to the lobby that was left.
void MainMenu::onLeaveConfirmed(Event* event)
{
    (void)event;
    getGameNetwork().disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    setState(modePage);
}

// Returned by reference so that callers can install a factory; while it is empty, makePage uses
// EquipScreen.
std::function<Layer2D*()>& MainMenu::lobbyPageFactory()
{
    static std::function<Layer2D*()> factory;
    return factory;
}

// Both values live in function statics and would otherwise carry over from one test to the next.
void MainMenu::resetFirstMenuForTests()
{
    firstMenuMade() = false;
    lobbyPageFactory() = nullptr;
}

// Gives out a reference, so callers can set the flag as well as read it.
bool& inviteReceived()
{
    return inviteFlag();
}

void resetInviteReceivedForTests()
{
    inviteFlag() = false;
}
