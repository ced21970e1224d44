// MainMenu: the main menu's 2D layer (the first screen once the resources are loaded), its
// state, its multiplayer and hero selection windows, and the menus' invitation flag.
#pragma once

#include "game/menus/TestScreen.h"

#include <cstdint>
#include <string>

class HeroSelectWindow;
class MenuSubLayer;
class MultiplayerWindow;

// Until the menu is built it shows the 2D test screen. The menu's state is the object's state
// (0 the menu itself; the multiplayer pages use others, 9 and 10 among them).
class MainMenu : public TestScreen {
public:
    // The page the menu opens on; -1 the default.
    explicit MainMenu(int32_t firstPage);
    ~MainMenu() override;

    // The live main menu, or null (game thread).
    static MainMenu* current();

    // Bring the race selection, the campaigns' progress and the currency counters up to date
    // after the saved data changed outside the menu.
    virtual void refreshRaces() { }
    virtual void refreshCampaigns() { }
    virtual void refreshCurrencies() { }

    // ---- the pages ----
    // The lobby page's state.
    static constexpr int16_t lobbyPage = 10;
    // Whether the menu has the page (a state of its own): the menu itself and the lobby.
    static bool hasPage(int32_t page);
    // The state is the page: state 10 shows the lobby page, any other page removes it.
    bool setState(int16_t newState) override;
    // The page shown over the menu, or null.
    MenuSubLayer* currentPage() const { return page_.get(); }
    // The back button the pages ask for: its id and the text it confirms with ("" asks nothing).
    virtual void setBackButton(int32_t id, const std::string& confirmText)
    {
        backButtonId = id;
        backButtonText = confirmText;
    }
    // Whether the store window is open over the menu.
    virtual bool isStoreWindowOpen() const { return false; }
    int32_t backButtonId = -1;
    std::string backButtonText;

    const int32_t firstPage;
    // Children of the layer, made with it.
    MultiplayerWindow* multiplayerWindow = nullptr;
    HeroSelectWindow* heroSelectWindow = nullptr;

private:
    void showPageOfState();
    WeakPointer<MenuSubLayer> page_;
};

// Set when an invitation to a match arrived; the campaign selection reads it (game thread).
bool& inviteReceived();
// Clears the flag. For tests.
void resetInviteReceivedForTests();
