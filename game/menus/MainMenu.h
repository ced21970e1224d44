// MainMenu: the main menu's 2D layer (the first screen once the resources are loaded) - its
// pages, the windows it hosts, its back button, and the menus' invitation flag.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Layer2D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ConfirmWindow;
class DialogueWindow;
class HeroSelectWindow;
class LabelButton;
class Layout;
class MenuSubLayer;
class MultiplayerWindow;
class StoreWindow;

// A page whose content follows the saved data: the menu's refresh reaches it.
class RefreshingPage {
public:
    virtual ~RefreshingPage() = default;
    virtual void refreshPage() = 0;
};

// The menu's state is the page it shows: 0 the mode page, 1 the campaign page, 9 the map vote
// and 10 the lobby page (made afresh each time it comes up). Pages are child layers of the
// menu; one shows at a time. A state the menu has no page for is refused. The back button of
// the shown page acts by the setting the page gave it: id 6 asks its confirmation text and
// then leaves the match for the mode page, id 7 goes back one page. Game thread.
class MainMenu : public Layer2D {
public:
    static constexpr int32_t defaultPage = -1;
    static constexpr int32_t modePage = 0;
    static constexpr int32_t campaignPage = 1;
    static constexpr int32_t mapVotePage = 9;
    static constexpr int32_t lobbyPage = 10;
    static constexpr int32_t leaveMatchButton = 6;
    static constexpr int32_t previousPageButton = 7;
    static constexpr int32_t noBackButton = -1;
    static constexpr int32_t windowLevel = 1;
    static constexpr const char* backButtonImage = "menu_back_button_panel";
    static constexpr float backButtonSize = 40.0f;
    static constexpr float backButtonMargin = 5.0f;
    // The dialogue window's body takes this share of the menu's width.
    static constexpr float dialogueBodyShare = 0.65f;
    // The hero window's answer once a hero is chosen.
    static constexpr int32_t heroChosenEvent = 98752;

    // The page the menu opens on; -1 the mode page.
    explicit MainMenu(int32_t firstPage);
    ~MainMenu() override;

    // The live main menu, or null (game thread).
    static MainMenu* current();

    // Shows the page of that number; false (logged, nothing changes) for a page the menu does
    // not have.
    bool setState(int16_t page) override;
    static bool hasPage(int32_t page);
    // The page of that number when it was made, else null; the shown page.
    MenuSubLayer* getPage(int32_t page) const;
    Layer2D* getPageLayer(int32_t page) const;
    Layer2D* getShownPage() const { return getPageLayer(getState()); }

    // Re-reads what the pages show after the saved data changed outside the menu (the data
    // restore calls all three; a profile load calls refresh).
    virtual void refresh();
    virtual void refreshRaces() { refresh(); }
    virtual void refreshCampaigns() { refresh(); }
    virtual void refreshCurrencies() { refresh(); }

    // The page shown, when it is a menu page.
    MenuSubLayer* currentPage() const;

    // The back button's setting while the current page shows: its id (-1 hides it) and the
    // text asked before leaving (id 6). Showing a page clears it before the page is made or
    // shown, so a page sets it when it is made or when it shows.
    virtual void setBackButton(int32_t id, const std::string& confirmText);
    int32_t getBackButtonId() const { return backButtonId; }
    const std::string& getBackButtonText() const { return backButtonText; }
    // Whether the store window is open over the menu.
    virtual bool isStoreWindowOpen() const;
    // Opens the store window over the menu (and whatever window is open on it).
    virtual void openStoreWindow();
    // What a click of the back button does.
    virtual void onBackButton();
    // A hero was chosen: a co-op game goes on to the multiplayer window, any other to the battle.
    virtual void onHeroChosen(Event* event);
    // The question of button 6, while it is open; null otherwise.
    ConfirmWindow* getLeaveQuestion() const { return leaveQuestion.get(); }

    const int32_t firstPage;
    // Windows of the layer, made with it.
    MultiplayerWindow* multiplayerWindow = nullptr;
    HeroSelectWindow* heroSelectWindow = nullptr;
    StoreWindow* storeWindow = nullptr;
    // Campaign descriptions and announcements.
    DialogueWindow* dialogueWindow = nullptr;
    // The back button's setting.
    int32_t backButtonId = noBackButton;
    std::string backButtonText;

    // The size the pages take: the menu's, or the screen's while the menu has none yet.
    std::array<float, 2> pageSize() const;
    // Places a page's button column in the middle of the page, its first button on top.
    void centreColumn(Layout& column) const;

    // Makes the lobby page of page 10 (unset: an `EquipScreen`). For tests.
    static std::function<Layer2D*()>& lobbyPageFactory();
    // The first menu of the run applies a pending versus rating once; again for the next test.
    static void resetFirstMenuForTests();

private:
    Layer2D* makePage(int32_t page);
    void showPage(int32_t page);
    void onBackClicked(Event* event);
    void onLeaveConfirmed(Event* event);

    std::map<int32_t, WeakPointer<Layer2D>> pages;
    std::vector<int32_t> visited;
    WeakPointer<LabelButton> backButton;
    WeakPointer<ConfirmWindow> leaveQuestion;
};

// Set when an invitation to a match arrived; the campaign page reads it (game thread).
bool& inviteReceived();
// Clears the flag. For tests.
void resetInviteReceivedForTests();
