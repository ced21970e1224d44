/*
 * Fills the hooks through which the in-match HUD gets its menu windows, using lambdas that capture
 * nothing and look up live objects when they are called.
 */
#include "game/menus/HudWindowFactories.h"

#include "engine/platform/CorvaneApplication.h"
#include "game/hud/Controls.h"
#include "game/hud/GamePauseWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/hud/TopLayerRZ.h"
#include "game/hud/TutorialWindowRZ.h"
#include "game/menus/GameOptionsWindow.h"
#include "game/menus/OptionsWindow.h"
#include "game/menus/SaveGameWindow.h"

#include <memory>

void installHudWindowFactories()
{
    // The accessor returns a reference, so the assignment replaces the factory that its users
    // read.
    saveGameWindowFactory() = []() -> std::unique_ptr<Window> { return std::make_unique<SaveGameWindow>(); };
    PauseWindowHooks& pause = pauseWindowHooks();
    // In a match the options leave out the controls list, the music player and the data section.
    pause.makeMatchOptionsWindow = []() -> std::unique_ptr<Window> { return std::make_unique<OptionsWindow>(true, false); };
    pause.saveGameWindow = []() -> Window* {
        Controls* controls = Controls::current();
        if (controls == nullptr)
            return nullptr;
        // The window is made before the member is read; the caller gets a plain pointer and no
        // ownership.
        controls->makeSaveGameWindow();
        return controls->saveGameWindow;
    };
    pause.tutorialWindow = []() -> Window* {
        // Without a top layer of this kind the cast gives null, and so does the hook.
        auto* top = dynamic_cast<TopLayerRZ*>(CorvaneApplication::topLayer());
        return top != nullptr ? top->tutorialWindow.get() : nullptr;
    };
    gamePauseWindowHooks().makeGameOptionsWindow = []() -> std::unique_ptr<Window> {
        return std::make_unique<GameOptionsWindow>();
    };
}

void removeHudWindowFactories()
{
    saveGameWindowFactory() = nullptr;
    // Assigning a default-constructed value resets the whole set of hooks at once.
    pauseWindowHooks() = PauseWindowHooks {};
    gamePauseWindowHooks() = GamePauseWindowHooks {};
}
