// The registries a test drawing models and lights touches, put back to their start state.
#pragma once

#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/ModelData.h"
#include "engine/graphics/TextureData.h"

// The model resources and settings, the textures their materials name, the skeletal
// animations, the lights and the light table.
inline void resetModelSceneRegistries()
{
    TextureData::resetForTests();
    ModelData::resetForTest();
    Model::resetForTest();
    resetSkeletalAnimationsForTests();
    Light::resetLightsForTests();
    resetLightTableForTests();
}
