#include "game/menus/MainMenu.h"

#include "game/menus/EquipScreen.h"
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
    if (firstPage >= 0)
        setState(static_cast<int16_t>(firstPage));
}

MainMenu::~MainMenu()
{
    if (live() == this)
        live() = nullptr;
}

bool MainMenu::hasPage(int32_t page)
{
    return page == 0 || page == lobbyPage;
}

bool MainMenu::setState(int16_t newState)
{
    TestScreen::setState(newState);
    showPageOfState();
    return true;
}

void MainMenu::showPageOfState()
{
    MenuSubLayer* shown = page_.get();
    const bool lobby = state == lobbyPage;
    if (shown != nullptr && (!lobby || dynamic_cast<EquipScreen*>(shown) == nullptr)) {
        page_ = nullptr;
        shown->destroy(true);
        shown = nullptr;
    }
    if (!lobby || shown != nullptr)
        return;
    auto made = std::make_unique<EquipScreen>();
    shown = made.get();
    page_ = shown;
    addChild(made.release());
    shown->onShow();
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
