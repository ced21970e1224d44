// ControlsEffects: the HUD's screen effects and unit markers.
#pragma once

#include "engine/display/DisplayObject.h"

// Filled by the screen effects; until then an empty object of the layer's size.
class ControlsEffects : public DisplayObject {
public:
    ControlsEffects(float layerWidth, float layerHeight)
    {
        className = "ControlsEffects";
        width = layerWidth;
        height = layerHeight;
    }
};
