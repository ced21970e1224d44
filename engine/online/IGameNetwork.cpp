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
