// MiniMapCompass: the HUD's mini-map.
#pragma once

#include "engine/display/DisplayObject.h"

// Filled by the mini-map; until then an empty 60-unit square that draws nothing.
class MiniMapCompass : public DisplayObject {
public:
    static constexpr float side = 60.0f;

    MiniMapCompass()
    {
        className = "MiniMapCompass";
        width = side;
        height = side;
    }
    // The per-frame refresh.
    virtual void update() { }
};
