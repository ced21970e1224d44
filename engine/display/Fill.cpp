/*
 * Sets size, colour and alpha on a sprite in one constructor and runs applyDrawableRule last, once
 * they are all in place; rgb 0 still counts as a colour.
 */
#include "engine/display/Fill.h"

Fill::Fill(std::int32_t rgb, float imageWidthValue, float imageHeightValue, float alphaValue, float fillWidth,
    float fillHeight)
{
    className = "Fill";
    imageSize = { imageWidthValue, imageHeightValue };
    setWidth(fillWidth != 0.0f ? fillWidth : imageWidthValue);
    setHeight(fillHeight != 0.0f ? fillHeight : imageHeightValue);
    if (rgb >= 0) {
        setSolidColor(true);
        setColor(rgb, -1.0f);
    }
    setAlpha(alphaValue);
    applyDrawableRule();
}

Fill::~Fill() = default;
