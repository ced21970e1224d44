// Box: a primitive spanning (0, 0, 0) to (width, height, depth), with three texture layouts and
// an inside-out form.
#pragma once

#include "engine/display/Primitive.h"

#include <string>

class Box : public Primitive {
public:
    static constexpr float minimumSize = 0.01f;
    // Texture layouts: the top face on the left half and the rest on the right; tiled by the
    // tile factors; anything else quarters of the image.
    static constexpr std::uint8_t halvesLayout = 0;
    static constexpr std::uint8_t tiledLayout = 1;
    static constexpr std::uint8_t quartersLayout = 2;

    Box(const std::string& textureName, std::uint8_t uvMode, bool insideOut, float width, float height, float depth,
        float tileX, float tileY, float tileZ);
    void prepareGeometry() override;
    void build(bool keep) override;
    void computeBounds() override;
    void computeBoundingSphere() override;

    float builtWidth = 0.0f;
    float builtHeight = 0.0f;
    float builtDepth = 0.0f;
    std::uint8_t uvMode = halvesLayout;
    float tileX = 1.0f;
    float tileY = 1.0f;
    float tileZ = 1.0f;
    bool insideOut = false;

private:
    std::array<float, 2> texCoordOf(int vertex) const;
    // Width, height or depth by axis 0, 1 or 2; setting goes through the size setters.
    float extentOf(int axis) const;
    void setExtentOf(int axis, float value);
};
