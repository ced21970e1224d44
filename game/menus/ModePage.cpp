/*
 * Builds the main menu's first column of buttons and turns a tap on one into a window, a menu page
 * or a new game. Each button carries a numeric id; onMenuButton reads it from the tapped button,
 * handles options, help and store itself and passes the other ids to startMode. Windows and page
 * changes go through MainMenu::current(), which may be null, so it is checked before use.
 */
#include "game/menus/ModePage.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/hud/TopLayerRZ.h"
#include "game/hud/TutorialWindowRZ.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MainMenu.h"
#include "game/menus/OptionsWindow.h"
#include "game/menus/StoreWindow.h"

#include <memory>

ModePage::ModePage()
{
    className = "ModePage";
    Layout* layout = getButtonLayout();
    // The index into modeTitles becomes the button id, so the titles must stay in the order of
    // ButtonId: index 2, "Sandbox Mode", gets id 2, which startMode takes as sandboxButton.
    for (std::size_t mode = 0; mode < modeTitles.size(); ++mode)
        layout->addChild(createMenuButton(modeTitles[mode], static_cast<std::int32_t>(mode)));
    layout->addChild(createMenuButton(optionsTitle, optionsButton));
    layout->addChild(createMenuButton(storeTitle, storeButton));
    // Help sits apart from the column, in the upper right corner.
    LabelButton* help = createMenuButton(helpTitle, helpButton);
    helpCornerButton = help;
    addChild(help);
}

ModePage::~ModePage() = default;

void ModePage::onShow()
{
    MenuSubLayer::onShow();
    if (MainMenu* menu = MainMenu::current(); menu != nullptr && getButtonLayout() != nullptr)
        menu->centreColumn(*getButtonLayout());
    // The corner is worked out at show time from the page's size. With y up, it is the page size
    // less the button's size and the margin: a page 500 wide, a button 60 wide and a margin of 10
    // would put the left edge at 430.
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        if (LabelButton* help = helpCornerButton.get(); help != nullptr)
            help->setPosition(menu->pageSize()[0] - help->width - MainMenu::backButtonMargin,
                menu->pageSize()[1] - help->height - MainMenu::backButtonMargin, 0.0f);
}

void ModePage::onMenuButton(Event* event)
{
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (button == nullptr)
        return;
    switch (button->buttonId) {
    case optionsButton:
        openOptions();
        break;
    case helpButton:
        openHelp();
        break;
    case storeButton:
        if (MainMenu* menu = MainMenu::current(); menu != nullptr && menu->storeWindow != nullptr)
            menu->storeWindow->open(true, MainMenu::windowLevel);
        break;
    default:
        startMode(button->buttonId);
        break;
    }
}

void ModePage::startMode(std::int32_t mode)
{
    MainMenu* menu = MainMenu::current();
    switch (mode) {
    case campaignButton:
        if (menu != nullptr)
            menu->setState(MainMenu::campaignPage);
        break;
    case coopButton:
        // The new game comes before its scenario, and both come before the window opens. Without a
        // menu the game is still started, with no window shown.
        newGame(GAME_TYPE_COOP);
        startScenario(coopScenario);
        if (menu != nullptr && menu->heroSelectWindow != nullptr)
            menu->heroSelectWindow->open(true, MainMenu::windowLevel);
        break;
    case sandboxButton:
        newGame(GAME_TYPE_SANDBOX);
        startScenario(sandboxScenario);
        if (menu != nullptr)
            menu->setState(MainMenu::lobbyPage);
        break;
    case editorButton:
        newGame(GAME_TYPE_EDITOR);
        if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
            application->setState(GAME_SCREEN_ID);
        break;
    default:
        appendLog("ModePage::startMode - no mode %d", mode);
        break;
    }
}

OptionsWindow* ModePage::openOptions()
{
    MainMenu* menu = MainMenu::current();
    if (menu == nullptr)
        return nullptr;
    // The window is found again by the name its constructor sets, so a second call reopens the one
    // the menu holds instead of adding another.
    auto* window = dynamic_cast<OptionsWindow*>(menu->getWindowByName(OptionsWindow::windowName));
    if (window == nullptr) {
        auto made = std::make_unique<OptionsWindow>(false, false);
        window = made.get();
        menu->addWindow(made.release());
    }
    window->open(true, MainMenu::windowLevel);
    return window;
}

Window* ModePage::openHelp()
{
    auto* top = dynamic_cast<TopLayerRZ*>(CorvaneApplication::topLayer());
    Window* help = top != nullptr ? top->tutorialWindow.get() : nullptr;
    if (help != nullptr)
        help->open(true, MainMenu::windowLevel);
    return help;
}
