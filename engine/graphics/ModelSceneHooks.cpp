#include "engine/graphics/ModelSceneHooks.h"

ModelGraphicsOptions& ModelGraphicsOptions::instance()
{
    static ModelGraphicsOptions options;
    return options;
}

void ModelGraphicsOptions::resetForTest()
{
    instance() = ModelGraphicsOptions();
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
