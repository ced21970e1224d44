// ModePage: the main menu's first page - the four game modes, the options, help and the store.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/menus/MenuSubLayer.h"

#include <array>
#include <cstdint>

class OptionsWindow;
class Window;

// Campaign shows the campaign page. Co-op starts a co-op game on its scenario and opens the
// hero window, after which the multiplayer window makes the match. Sandbox starts a sandbox
// game and shows the lobby page, whose "Play" starts the battle. Editor starts an editor game
// and goes to the battle screen. Help, in the upper right corner, opens the top layer's
// help window.
class ModePage : public MenuSubLayer {
public:
    enum ButtonId : std::int32_t {
        campaignButton = 0,
        coopButton = 1,
        sandboxButton = 2,
        editorButton = 3,
        optionsButton = 4,
        storeButton = 5,
        helpButton = 6,
    };
    static constexpr std::array<const char*, 4> modeTitles { "Campaign Mode", "Co-Op Mode", "Sandbox Mode",
        "Editor Mode" };
    static constexpr const char* optionsTitle = "Options";
    static constexpr const char* storeTitle = "Store";
    static constexpr const char* helpTitle = "Help";
    static constexpr std::int32_t coopScenario = 2;
    static constexpr std::int32_t sandboxScenario = 0;

    ModePage();
    ~ModePage() override;

    void onShow() override;
    void onMenuButton(Event* event) override;
    // The mode's start (a button id of the four modes; others do nothing).
    void startMode(std::int32_t mode);
    // The options window, made on first use and hosted by the main menu.
    OptionsWindow* openOptions();
    // The top layer's help window; null when the top layer has none.
    Window* openHelp();

private:
    WeakPointer<LabelButton> helpCornerButton;
};
