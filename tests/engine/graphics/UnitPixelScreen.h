// A test screen whose logical units are its pixels: `width` x `height` pixels, the whole of it
// drawn, and a stage of the same size, so that a layer's camera shows the picture one unit per
// pixel and touches, clip rectangles and projected points need no scaling. (A real screen's
// stage is 480 or 320 units across whatever its pixel size.)
#pragma once

#include "engine/graphics/ScreenMetrics.h"

#include <cstdint>

inline void useUnitPixelScreen(std::int32_t width, std::int32_t height)
{
    ScreenMetrics& metrics = screenMetrics();
    metrics.screenSize = { width, height };
    metrics.screenViewport = { 0, 0, width, height };
    metrics.stageWidth = metrics.baseStageWidth = static_cast<float>(width);
    metrics.stageHeight = metrics.baseStageHeight = static_cast<float>(height);
    metrics.stageScaleX = metrics.stageScaleY = 1.0f;
    metrics.contentScale = 1.0f;
}
