/*
 * Listens for the boot of the platform plug-ins and, if the host's GameKit was chosen by then,
 * installs the Game Center network; otherwise the current network stays.
 */
#include "game/GameNetworkChoice.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/host/HostGameKit.h"
#include "game/multiplayer/IOSPluginGameNetwork.h"

void GameNetworkChoice::installChosenNetwork(Event* event)
{
    (void)event;
    if (!HostGameKit::instance().isChosen())
        return;
    appendLog("GameNetworkChoice::installChosenNetwork - the Game Center network (rendezvous port %d)",
        HostGameKit::instance().rendezvousPort());
    setGameNetwork(std::make_unique<IOSPluginGameNetwork>());
}

// Only the registration happens here; the choice is read when the event fires.
INITIALIZER(GameNetworkChoice,
    {
        GlobalEvents::addEventListener(
            GlobalEvent::bootPlatformPlugins, Functor(&GameNetworkChoice::installChosenNetwork));
    },
    {});
