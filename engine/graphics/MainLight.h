// The scene's main light as the shadow and lighting passes read it, reached through a hook
// that the scene graph installs (the graphics layer cannot see the scene's lights).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class RenderCamera;

// One shadow cascade of a light: its matrix (column-major) and two projection vectors.
struct ShadowCascadeRecord {
    std::array<float, 16> matrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::array<float, 3> projection0 {};
    std::array<float, 3> projection1 {};
};

// A copy of what the passes read of a light. Kinds as in LightEntry: 0 shines along its
// direction, 1 and 2 from its position, 3 uses its direction for the shadow vector.
struct MainLightView {
    static constexpr int cascadeCount = 4;
    std::int32_t id = 0;
    std::int32_t kind = 0;
    std::array<float, 3> position {};
    std::array<float, 3> direction { 0, 0, -1 };
    std::array<ShadowCascadeRecord, cascadeCount> cascades {};
    // The light's own deferred draw (base key words, first-light flag, the G-buffer textures
    // in multi-pass mode); empty when the light draws nothing deferred.
    std::function<void(std::uint64_t keyWord0, std::uint64_t keyWord1, bool firstLight)> drawDeferred;
    // Refills (or releases) the light's cascade volumes for this frame's camera; the deferred
    // pass runs it for every light before the first one draws.
    std::function<void()> updateVolumes;

    // (direction, 0) for kinds 0 and 3, (position, 1) for kinds 1 and 2.
    std::array<float, 4> shadowVector() const;
};

// What the passes ask the scene graph. Empty functions answer "none".
struct SceneLightHooks {
    // The main light: among active lights of at least 0.01 brightness attached to a layer,
    // lights of 3D layers first, then shadow-casting ones. False when there is none.
    std::function<bool(MainLightView& out)> findMainLight;
    // The camera of the current 3D layer, or null.
    std::function<RenderCamera*()> layerCamera;
    // The lights of the current 3D layer in list order.
    std::function<std::vector<MainLightView>()> layerLights;
    // Whether the current 3D layer draws its own background (no fog background then).
    std::function<bool()> layerOverridesFog;
};
void setSceneLightHooks(SceneLightHooks hooks);
const SceneLightHooks& sceneLightHooks();
// Fills `out` with the main light; false (and `out` untouched) when there is none.
bool findMainLight(MainLightView& out);
RenderCamera* currentLayerCamera();
// Test support: no hooks.
void resetSceneLightHooksForTests();
