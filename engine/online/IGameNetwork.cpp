#include "engine/online/IGameNetwork.h"

#include <atomic>

namespace {

std::atomic<IGameNetwork*> installed { nullptr };

} // namespace

IGameNetwork* IGameNetwork::instance()
{
    return installed.load();
}

void IGameNetwork::setInstance(IGameNetwork* network)
{
    installed = network;
}

EventDispatcher& IGameNetwork::events()
{
    // Reachable for the whole process, so listeners of static objects may still remove
    // themselves at exit.
    static auto* channel = new EventDispatcher();
    return *channel;
}
