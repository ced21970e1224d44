/*
 * Keeps one shared set of services behind an accessor and turns sound requests and clock reads
 * into harmless defaults while nothing is installed to answer them.
 */
#include "engine/ui/ButtonServices.h"

ButtonServices& buttonServices()
{
    static ButtonServices services;
    return services;
}

void resetButtonServicesForTests()
{
    buttonServices() = {};
}

namespace {

UISoundPlayer* enabledPlayer(const std::string& name)
{
    UISoundPlayer* player = buttonServices().sounds;
    // The null test stands first because the two switches can be asked only of an installed
    // player.
    if (player == nullptr || name.empty() || !player->soundEffectsEnabled() || !player->interfaceClicksEnabled())
        return nullptr;
    return player;
}

} // namespace

void playInterfaceSound(const std::string& name)
{
    if (UISoundPlayer* player = enabledPlayer(name); player != nullptr)
        player->playSound(name);
}

void stopInterfaceSound(const std::string& name)
{
    if (UISoundPlayer* player = enabledPlayer(name); player != nullptr)
        player->stopSound(name);
}

float buttonClockNow()
{
    return buttonServices().clock ? buttonServices().clock() : 0.0f;
}
