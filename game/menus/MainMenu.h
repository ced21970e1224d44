// MainMenu: the main menu's 2D layer (the first screen once the resources are loaded), its
// state, its multiplayer and hero selection windows, and the menus' invitation flag.
#pragma once

#include "game/menus/TestScreen.h"

#include <cstdint>

class HeroSelectWindow;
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

    const int32_t firstPage;
    // Children of the layer, made with it.
    MultiplayerWindow* multiplayerWindow = nullptr;
    HeroSelectWindow* heroSelectWindow = nullptr;
};

// Set when an invitation to a match arrived; the campaign selection reads it (game thread).
bool& inviteReceived();
// Clears the flag. For tests.
void resetInviteReceivedForTests();
