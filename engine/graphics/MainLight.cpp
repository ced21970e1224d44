/*
 * Passes questions about the scene's lights on to one process-wide set of installed functions, and
 * answers false or null where a function is empty.
 */
#include "engine/graphics/MainLight.h"

#include "engine/graphics/LightTable.h"

#include <utility>

namespace {

SceneLightHooks& hooks()
{
    static SceneLightHooks installed;
    return installed;
}

} // namespace

std::array<float, 4> MainLightView::shadowVector() const
{
    if (kind == 0 || kind == LightEntry::KIND_DIRECTIONAL_FIELD)
        return { direction[0], direction[1], direction[2], 0.0f };
    // The last component tells direction from position: kind 2 at (1, 2, 3) gives (1, 2, 3, 1).
    return { position[0], position[1], position[2], 1.0f };
}

void setSceneLightHooks(SceneLightHooks installed)
{
    hooks() = std::move(installed);
}

const SceneLightHooks& sceneLightHooks()
{
    return hooks();
}

bool findMainLight(MainLightView& out)
{
    return hooks().findMainLight ? hooks().findMainLight(out) : false;
}

RenderCamera* currentLayerCamera()
{
    return hooks().layerCamera ? hooks().layerCamera() : nullptr;
}

void resetSceneLightHooksForTests()
{
    hooks() = SceneLightHooks {};
}
