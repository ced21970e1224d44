/*
 * Keeps one shared set of hooks and answers which screen is current: each query tries its hook
 * first and falls back to the application.
 */
#include "game/multiplayer/ActionControllerHooks.h"

#include "engine/display/Layer.h"
#include "engine/platform/CorvaneApplication.h"

ActionControllerHooks& actionControllerHooks()
{
    // Built on the first call, so code that fills hooks during static initialisation already finds
    // it.
    static ActionControllerHooks hooks;
    return hooks;
}

void resetActionControllerHooksForTests()
{
    actionControllerHooks() = ActionControllerHooks {};
}

int32_t actionControllerScreenId()
{
    if (const auto& hook = actionControllerHooks().currentScreenId) {
        return hook();
    }
    const CorvaneApplication* application = CorvaneApplication::instance();
    return application != nullptr ? application->currentScreen() : CorvaneApplication::NO_SCREEN;
}

std::string actionControllerScreenClassName()
{
    if (const auto& hook = actionControllerHooks().currentScreenClassName) {
        return hook();
    }
    const Layer* screen = CorvaneApplication::screenLayer();
    return screen != nullptr ? screen->getClassName() : std::string();
}
