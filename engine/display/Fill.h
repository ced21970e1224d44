// Fill: a sprite made into a plain coloured rectangle in one call.
#pragma once

#include "engine/display/Sprite.h"

class Fill : public Sprite {
public:
    // A width or height of 0 takes the image size; a negative colour leaves the sprite textured
    // and uncoloured.
    Fill(std::int32_t rgb, float imageWidthValue, float imageHeightValue, float alphaValue, float fillWidth,
        float fillHeight);
    ~Fill() override;
};
