// What the graphics front object asks of the layers above it: the device facts its quality
// options depend on, the boot-up settings, the layers' queue hand-over and the model resources'
// extra material maps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class RenderCamera;

// The device facts the quality options and the renderer choice read.
struct GraphicsDeviceFacts {
    // Device performance score (memory in megabytes).
    std::int32_t score = 512;
    std::int32_t tier = 1;
    bool tablet = false;
    // True unless both GPU capability flags of the texture-compression choice are set.
    bool limitedGpu = true;
    // Tiers the device table gives the rows that the deferred path and the high render
    // resolution compare against.
    std::int32_t deferredRowTier = 2;
    std::int32_t highResolutionRowTier = 4;
};

// Empty functions are skipped (the facts then read as the defaults above, the GPU limit as
// `TextureData::isLimitedGpu` says).
struct GraphicsHostHooks {
    std::function<GraphicsDeviceFacts()> deviceFacts;
    // The boot-up interface's graphics settings, asked once the options exist.
    std::function<void()> applyBootUpSettings;
    // The application detaches and re-attaches its layers' queues after the lighting pass
    // was replaced.
    std::function<void()> detachLayers;
    std::function<void()> attachLayers;
    // Every loaded model resource releases, or loads again, its extra material maps.
    std::function<void()> releaseModelExtraMaps;
    std::function<void()> restoreModelExtraMaps;
    // The main light's four cascade split distances; false when there is no main light.
    std::function<bool(std::array<float, 4>& splits)> mainLightSplits;
    // The cameras of the application's world layer and screen layer; null when there is no
    // such layer (or it has no camera).
    std::function<RenderCamera*()> worldLayerCamera;
    std::function<RenderCamera*()> screenLayerCamera;
};

void setGraphicsHostHooks(GraphicsHostHooks hooks);
const GraphicsHostHooks& graphicsHostHooks();
GraphicsDeviceFacts graphicsDeviceFacts();
