// Support for tests that draw models and lights through the graphics object's whole frame: the
// registries they touch put back to their start state, the frame counter and one frame.
#pragma once

#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/ModelData.h"
#include "engine/graphics/TextureData.h"

#include <cstdint>
#include <functional>
#include <vector>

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

// The frame counter the display tree reads, counted by `drawWholeFrame`; installed with
// `installTestFrameCounter` (which starts it at 0) and removed with `removeTestFrameCounter`.
inline std::int32_t& testFrameNumber()
{
    static std::int32_t number = 0;
    return number;
}
inline std::int32_t currentTestFrameNumber()
{
    return testFrameNumber();
}
inline void installTestFrameCounter()
{
    testFrameNumber() = 0;
    displayHooks().frameCounter = &currentTestFrameNumber;
}
inline void removeTestFrameCounter()
{
    displayHooks().frameCounter = nullptr;
}

// One frame as the application draws it: the layer, its camera in the frame's list, the
// graphics object's frame, then `read` takes the picture before the queues are emptied.
inline std::vector<std::uint8_t> drawWholeFrame(
    Layer3D& layer, IGraphics& graphics, const std::function<std::vector<std::uint8_t>()>& read)
{
    Object3D::processInvalidationLists();
    layer.renderLayer();
    layer.getCamera()->addToCameraList();
    graphics.finalRender();
    graphics.flushReleases();
    std::vector<std::uint8_t> out = read();
    clearAllRenderQueues();
    layer.releaseRenderQueues();
    Camera::clearCameraList();
    graphics.endFrame();
    ++testFrameNumber();
    return out;
}
