/*
 * Connects the render passes to the display side's lights through a set of installed callbacks.
 * Each callback looks up the main light or the current 3D layer at the moment it is called, so no
 * light is cached here. Lights are handed over as value copies made by viewOf, and those of a
 * layer also carry two closures that lead back to the live light for drawing and volume updates.
 */
#include "engine/display/SceneLights.h"

#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPassDeferredLighting.h"

#include <utility>

void SceneLights::install()
{
    SceneLightHooks hooks;
    hooks.findMainLight = [](MainLightView& out) {
        const Light* light = Light::findMainLight();
        if (light == nullptr)
            return false;
        out = viewOf(*light);
        return true;
    };
    hooks.layerCamera = []() -> RenderCamera* {
        const Layer* layer = currentLayer3D();
        Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
        return camera != nullptr ? &camera->renderCamera() : nullptr;
    };
    hooks.layerLights = [] { return lightsOf(currentLayer3D()); };
    hooks.layerOverridesFog = [] {
        const Layer* layer = currentLayer3D();
        return layer != nullptr && layer->hasFogOverride();
    };
    setSceneLightHooks(std::move(hooks));
}

bool SceneLights::mainLightSplits(std::array<float, 4>& splits)
{
    const Light* light = Light::findMainLight();
    if (light == nullptr)
        return false;
    splits = light->getCascadeFarDistances();
    return true;
}

MainLightView SceneLights::viewOf(const Light& light)
{
    MainLightView view;
    view.id = light.getId();
    view.kind = light.getKind();
    view.position = { light.x, light.y, light.z };
    view.direction = { light.dirX, light.dirY, light.dirZ };
    for (std::int32_t n = 0; n < Light::cascadeCount; ++n) {
        const ShadowCascade* cascade = light.cascade(n);
        // The first missing cascade ends the copy, so it and the ones after it keep the record's
        // default values.
        if (cascade == nullptr)
            break;
        ShadowCascadeRecord& record = view.cascades[static_cast<std::size_t>(n)];
        record.matrix = cascade->viewProjection;
        record.projection0 = cascade->scale;
        record.projection1 = cascade->offset;
    }
    return view;
}

const Layer* SceneLights::currentLayer3D()
{
    const IGraphics* graphics = getGraphics();
    const void* current = graphics != nullptr ? graphics->currentLayer3D() : nullptr;
    if (current == nullptr)
        return nullptr;
    // The graphics object holds the layer as an opaque pointer (its own base or the display
    // layer itself): the layer table tells which layer it is without trusting the pointer.
    for (int slot = 1; slot < Layer::layerSlots; ++slot) {
        const Layer* layer = Layer::layerAt(slot);
        if (layer != nullptr
            && (current == static_cast<const void*>(layer)
                || current == static_cast<const void*>(static_cast<const RenderLayer*>(layer))))
            return layer;
    }
    return nullptr;
}

std::vector<MainLightView> SceneLights::lightsOf(const Layer* layer)
{
    std::vector<MainLightView> views;
    if (layer == nullptr)
        return views;
    const std::vector<Light*>& lights = layer->getLights();
    views.reserve(lights.size());
    for (Light* light : lights) {
        if (light == nullptr)
            continue;
        MainLightView view = viewOf(*light);
        // The deferred pass hands its base key; the light takes the G-buffer from the live pass
        // (sampled in multi-pass mode, fetched in single-pass mode, where only the depth is bound).
        view.drawDeferred = [light](std::uint64_t keyWord0, std::uint64_t keyWord1, bool firstLight) {
            const RenderPassDeferredLighting* pass = RenderPassDeferredLighting::livePass();
            if (pass == nullptr)
                return;
            // The three entries stay null in single-pass mode, and the depth texture is passed in
            // both modes.
            std::array<CvTexture*, 3> gbuffer {};
            if (!pass->singlePass()) {
                for (int i = 0; i < 3; ++i)
                    gbuffer[static_cast<std::size_t>(i)] = pass->gbufferTexture(i);
            }
            constexpr std::uint32_t fullShading = 1;
            constexpr std::uint32_t screenBuffer = 1u << 8;
            // The two flags are independent bits: single-pass alone gives 1, an active screen
            // buffer alone gives 256, both together give 257.
            const std::uint32_t mode
                = (pass->singlePass() ? fullShading : 0) | (pass->isActiveFor() ? screenBuffer : 0);
            Light::drawDeferred(*light, gbuffer, pass->depthTexture(), { keyWord0, keyWord1 }, firstLight, mode);
        };
        view.updateVolumes = [light] { Light::updateCascadeVolumes(*light); };
        views.push_back(std::move(view));
    }
    return views;
}
