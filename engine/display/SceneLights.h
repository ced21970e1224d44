// SceneLights: installs the hooks through which the shadow and lighting passes read the
// scene's lights - the main light, the current 3D layer's camera, lights and fog override, and
// the main light's cascade split distances - and converts a Light into the copy they read.
#pragma once

#include "engine/graphics/MainLight.h"

#include <array>
#include <vector>

class Layer;
class Light;

class SceneLights {
public:
    // Installs the scene hooks of the passes (replacing any installed before).
    static void install();
    // The main light's four cascade far distances; false when there is no main light.
    static bool mainLightSplits(std::array<float, 4>& splits);

    // The copy of a light the passes read: id, kind, position, direction and, while the light
    // casts shadows, each cascade's light-space matrix (depth 0..1) with its scale and offset
    // triples; cascades of a light without shadows stay identity.
    static MainLightView viewOf(const Light& light);
    // The display layer the graphics object draws as its 3D layer this frame, or null.
    static const Layer* currentLayer3D();
    // The lights of a layer in list order (none for null).
    static std::vector<MainLightView> lightsOf(const Layer* layer);
};
