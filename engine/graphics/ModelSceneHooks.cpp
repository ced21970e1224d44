#include "engine/graphics/ModelSceneHooks.h"

#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"

ModelGraphicsOptions& ModelGraphicsOptions::instance()
{
    static ModelGraphicsOptions options;
    return options;
}

void ModelGraphicsOptions::resetForTest()
{
    instance() = ModelGraphicsOptions();
}

std::int32_t ModelGraphicsOptions::currentShadowsMode() const
{
    if (shadowsMode)
        return shadowsMode();
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->shadowMode : 0;
}

bool ModelGraphicsOptions::currentLowQualityMaterials() const
{
    if (lowQualityMaterials)
        return lowQualityMaterials();
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr && graphics->lowQualityMaterials;
}

bool ModelGraphicsOptions::currentDeferredLighting() const
{
    if (deferredLighting)
        return deferredLighting();
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr && graphics->deferredLighting;
}

ModelSceneCalls& ModelSceneCalls::instance()
{
    static ModelSceneCalls calls;
    return calls;
}

void ModelSceneCalls::resetForTest()
{
    instance() = ModelSceneCalls();
}
