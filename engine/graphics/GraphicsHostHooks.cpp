/*
 * Keeps one process-wide set of callbacks that other code installs and the graphics code reads,
 * and answers device-fact queries from the installed callback or, without one, from the struct's
 * defaults and the texture code's GPU check.
 */
#include "engine/graphics/GraphicsHostHooks.h"

#include "engine/graphics/TextureData.h"

#include <utility>

namespace {

GraphicsHostHooks& hostHooks()
{
    static GraphicsHostHooks hooks;
    return hooks;
}

} // namespace

void setGraphicsHostHooks(GraphicsHostHooks hooks)
{
    hostHooks() = std::move(hooks);
}

const GraphicsHostHooks& graphicsHostHooks()
{
    return hostHooks();
}

GraphicsDeviceFacts graphicsDeviceFacts()
{
    const GraphicsHostHooks& hooks = hostHooks();
    if (hooks.deviceFacts)
        return hooks.deviceFacts();
    GraphicsDeviceFacts facts;
    facts.limitedGpu = TextureData::isLimitedGpu();
    return facts;
}
