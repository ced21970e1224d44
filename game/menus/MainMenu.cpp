#include "game/menus/MainMenu.h"

#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MultiplayerWindow.h"

#include <memory>

namespace {

MainMenu*& live()
{
    static MainMenu* menu = nullptr;
    return menu;
}

bool& inviteFlag()
{
    static bool received = false;
    return received;
}

} // namespace

MainMenu::MainMenu(int32_t page)
    : firstPage(page)
{
    className = "MainMenu";
    state = 0;
    auto multiplayer = std::make_unique<MultiplayerWindow>();
    multiplayerWindow = multiplayer.get();
    addWindow(multiplayer.release());
    auto heroSelect = std::make_unique<HeroSelectWindow>();
    heroSelectWindow = heroSelect.get();
    addWindow(heroSelect.release());
    live() = this;
}

MainMenu::~MainMenu()
{
    if (live() == this)
        live() = nullptr;
}

MainMenu* MainMenu::current()
{
    return live();
}

bool& inviteReceived()
{
    return inviteFlag();
}

void resetInviteReceivedForTests()
{
    inviteFlag() = false;
}
