#include "game/world/BlockFace.h"

#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/Terrain.h"

#include <algorithm>

namespace {

// The four corners of a face in its corner order, relative to the block's corner; the
// triangles (0, 1, 2) and (0, 2, 3) face outward when `forward`, else (0, 3, 2) and (0, 2, 1).
struct FaceCorners {
    std::array<std::array<float, 3>, 4> corner;
    bool forward;
};

FaceCorners faceCorners(std::int32_t index, float height)
{
    constexpr float s = Block::cellSize;
    const float h = height;
    switch (index) {
    case FaceIndex::top:
        return { { { { 0, h, 0 }, { s, h, 0 }, { s, h, s }, { 0, h, s } } }, false };
    case FaceIndex::bottom:
        return { { { { 0, 0, 0 }, { s, 0, 0 }, { s, 0, s }, { 0, 0, s } } }, true };
    case FaceIndex::minusX:
        return { { { { 0, 0, s }, { 0, 0, 0 }, { 0, h, 0 }, { 0, h, s } } }, false };
    case FaceIndex::plusX:
        return { { { { s, 0, 0 }, { s, 0, s }, { s, h, s }, { s, h, 0 } } }, false };
    case FaceIndex::minusZ:
        return { { { { s, 0, 0 }, { s, h, 0 }, { 0, h, 0 }, { 0, 0, 0 } } }, false };
    default:
        return { { { { 0, 0, s }, { s, 0, s }, { s, h, s }, { 0, h, s } } }, true };
    }
}

} // namespace

Triangle BlockFace::getTriangle(bool second) const
{
    if (block == nullptr) {
        return {};
    }
    const FaceCorners corners = faceCorners(index, block->height);
    Vector3 origin { block->cornerX, block->cornerY, block->cornerZ };
    if (block->terrain != nullptr) {
        const Vector3 at = block->terrain->getPosition();
        origin = { origin.x + at.x, origin.y + at.y, origin.z + at.z };
    }
    auto point = [&](std::size_t k) {
        const std::array<float, 3>& c = corners.corner[k];
        return Vector3 { origin.x + c[0], origin.y + c[1], origin.z + c[2] };
    };
    if (corners.forward) {
        return second ? Triangle(point(0), point(2), point(3)) : Triangle(point(0), point(1), point(2));
    }
    return second ? Triangle(point(0), point(2), point(1)) : Triangle(point(0), point(3), point(2));
}

float BlockFace::brightness() const
{
    if (block == nullptr || block->disabled != 0) {
        return 0.0f;
    }
    const float base = shaded != 0 ? shadedBase : fullBase;
    return std::clamp(std::max(light, base) - sideShade[index], 0.0f, 1.0f);
}

TerrainShape* BlockFace::drawingShape() const
{
    return block != nullptr ? block->shape : nullptr;
}

void BlockFace::buildQuad() { }

void BlockFace::clearQuad()
{
    quadIndex = -1;
}

void BlockFace::moveBy(float dx, float dy, float dz)
{
    if (addOn != nullptr) {
        addOn->moveModelBy(dx, dy, dz);
    }
}

void BlockFace::setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    red = r;
    green = g;
    blue = b;
}

void BlockFace::setShaded(float level)
{
    shaded = level > 0.0f ? 1 : 0;
}

void BlockFace::setLight(float level)
{
    light = level;
}

void BlockFace::writeColours() { }
