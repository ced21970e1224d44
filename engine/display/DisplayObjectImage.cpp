// The image half of DisplayObject that sprites read: the texture by name, its display size,
// the sheet frame grid with the texture coordinates of each frame, and the colour.
#include "engine/display/DisplayObject.h"

#include <algorithm>

void DisplayObject::setImage(const std::string& name, float displayWidth, float displayHeight)
{
    TextureData* texture = name.empty() ? nullptr : TextureData::find(name);
    if (imageTexture != nullptr && imageTexture != texture)
        imageTexture->removeImageListener(this);
    imageName = name;
    imageTexture = texture;
    if (texture != nullptr)
        texture->addImageListener(this);
    const float scale = texture != nullptr && texture->scale > 0.0f ? texture->scale : 1.0f;
    imageWidth = displayWidth > 0.0f ? displayWidth
                                     : (texture != nullptr ? static_cast<float>(texture->imageWidth) / scale : 0.0f);
    imageHeight = displayHeight > 0.0f ? displayHeight
                                       : (texture != nullptr ? static_cast<float>(texture->imageHeight) / scale : 0.0f);
    frameWidthUV = 1.0f;
    frameHeightUV = 1.0f;
    if (texture != nullptr && texture->textureWidth > 0 && texture->textureHeight > 0) {
        frameWidthUV = std::min(1.0f, imageWidth * scale / static_cast<float>(texture->textureWidth));
        frameHeightUV = std::min(1.0f, imageHeight * scale / static_cast<float>(texture->textureHeight));
    }
}

bool DisplayObject::isImageReady() const
{
    return imageTexture != nullptr && imageTexture->loaded;
}

void DisplayObject::setFrameGrid(std::int32_t frames, std::int32_t rows, std::int32_t columns)
{
    const std::int32_t oldRows = frameRows;
    const std::int32_t oldColumns = frameColumns;
    frameRows = std::max(1, rows);
    frameColumns = std::max(1, columns);
    frameCount = std::max(1, frames);
    lastFrameIndex = frameCount - 1;
    // A grid of r rows and c columns splits the image's share of the texture.
    frameWidthUV = frameWidthUV * static_cast<float>(oldColumns) / static_cast<float>(frameColumns);
    frameHeightUV = frameHeightUV * static_cast<float>(oldRows) / static_cast<float>(frameRows);
    currentFrame = std::clamp(currentFrame, 0, lastFrameIndex);
}

std::array<float, 2> DisplayObject::getFrameTexCoords(std::int32_t frame) const
{
    const std::int32_t index = std::clamp(frame, 0, lastFrameIndex);
    const std::int32_t column = index % frameColumns;
    const std::int32_t row = index / frameColumns;
    // Rows run down the image, texture v up the texture.
    return { static_cast<float>(column) * frameWidthUV, 1.0f - static_cast<float>(row + 1) * frameHeightUV };
}

void DisplayObject::gotoFrame(std::int32_t frame)
{
    currentFrame = std::clamp(frame, 0, lastFrameIndex);
    applyFrame();
}

void DisplayObject::setColor(std::int32_t rgb, float alphaValue)
{
    color = rgb & 0xFFFFFF;
    if (alphaValue >= 0.0f)
        setAlpha(alphaValue);
}
