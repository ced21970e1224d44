/*
 * Draws a face as one quad in the buffers of its block's terrain shape and keeps that quad up to
 * date. buildQuad appends four vertices and stores the quad's number in quadIndex; moveBy,
 * writeColours and writeLight find their vertices again from that number, and clearQuad renumbers
 * the faces behind a removed quad. The setters store their value before touching the buffers, so a
 * face without a quad keeps it for the next buildQuad. getTriangle takes its corners from the same
 * table as the drawing, which keeps both on the same outline.
 */
#include "engine/core/Log.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainShape.h"

#include <algorithm>

namespace {

constexpr std::uint8_t opaque = 255;

// The four corners of a face in its corner order, relative to the block's corner; the
// triangles (0, 1, 2) and (0, 2, 3) face outward when `forward`, else (0, 3, 2) and (0, 2, 1).
struct FaceCorners {
    std::array<std::array<float, 3>, 4> corner;
    bool forward;
};

// The corner order is shared: cornerLight, the vertices of the quad and the triangles all count
// corners this way. Top and bottom list x and z in the same order, so they need opposite values of
// forward to face opposite ways.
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
    // Serves +z and also any index outside the named faces.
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
    // The block's corner is relative to the terrain, so the terrain's position is added for world
    // coordinates; buildQuad leaves it out of the vertices.
    if (block->terrain != nullptr) {
        const Vector3 at = block->terrain->getPosition();
        origin = { origin.x + at.x, origin.y + at.y, origin.z + at.z };
    }
    auto point = [&](std::size_t k) {
        const std::array<float, 3>& c = corners.corner[k];
        return Vector3 { origin.x + c[0], origin.y + c[1], origin.z + c[2] };
    };
    // Both halves share the diagonal from corner 0 to corner 2 and are wound outward.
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
    // Light can lift a face above its base but not darken it. An unshaded top gives 1.0 - 0.1 =
    // 0.9; a shaded +z face gives 0.8 - 0.5 = 0.3, or 0.4 with light 0.9.
    const float base = shaded != 0 ? shadedBase : fullBase;
    return std::clamp(std::max(light, base) - sideShade[index], 0.0f, 1.0f);
}

TerrainShape* BlockFace::drawingShape() const
{
    return block != nullptr ? block->shape : nullptr;
}

void BlockFace::buildQuad()
{
    TerrainShape* shape = drawingShape();
    // A face that already has a quad is left alone, so a changed tile or height shows only after
    // clearQuad and a new build.
    if (quadIndex >= 0 || block == nullptr || shape == nullptr) {
        return;
    }
    const Terrain* terrain = block->terrain;
    const bool showBottom = terrain != nullptr && terrain->showBottomFaces;
    const bool showWalls = terrain != nullptr && terrain->showOuterWalls;
    // Only the lowest layer's undersides are hidden; higher blocks keep their bottom faces.
    // Without a terrain they are hidden too.
    if (index == FaceIndex::bottom && block->gridY == 0 && !showBottom) {
        return;
    }
    // Without a terrain the grid's edges are unknown, so no side counts as an outer wall. In a
    // grid 16 wide, the +x faces at gridX 15 are outer.
    if (!showWalls && terrain != nullptr) {
        const bool outer = (index == FaceIndex::minusX && block->gridX == 0)
            || (index == FaceIndex::plusX && block->gridX == terrain->gridWidth() - 1)
            || (index == FaceIndex::minusZ && block->gridZ == 0)
            || (index == FaceIndex::plusZ && block->gridZ == terrain->gridDepth() - 1);
        if (outer) {
            return;
        }
    }
    // Checked before quadIndex is set, so a refused face stays undrawn and can be built later.
    if (!shape->hasRoomFor(TerrainShape::verticesPerQuad)) {
        KM_LOG_ERROR("BlockFace::buildQuad - the shape holds %u vertices: another quad would pass the 16-bit "
                     "index range and is not drawn",
            shape->vertexCount());
        return;
    }
    const FaceCorners corners = faceCorners(index, block->height);
    // Row 0 lies at the top of the atlas, where v is near 1. Tile 10 is column 2, row 1: u runs
    // from 0.25075 to 0.37425 and v from 0.75075 to 0.87425.
    const std::int32_t column = tile % atlasTilesPerRow;
    const std::int32_t row = tile / atlasTilesPerRow;
    const float u0 = static_cast<float>(column) * atlasTileSize + atlasTileInset;
    const float u1 = static_cast<float>(column + 1) * atlasTileSize - atlasTileInset;
    const float vTop = 1.0f - static_cast<float>(row) * atlasTileSize - atlasTileInset;
    const float vBottom = 1.0f - static_cast<float>(row + 1) * atlasTileSize + atlasTileInset;
    const std::array<std::int32_t, 3> lit = litColour(brightness());
    // Both numbers must be read before the vertices are added, or they would point past the new
    // quad.
    const auto first = static_cast<std::uint16_t>(shape->vertexCount());
    quadIndex = static_cast<std::int32_t>(shape->quadCount());
    std::array<TerrainShape::QuadVertex, 4> vertices {};
    for (std::size_t k = 0; k < corners.corner.size(); ++k) {
        const std::array<float, 3>& c = corners.corner[k];
        std::array<float, 2> uv {};
        // Comparing with exactly 0 works because corner coordinates are literal zeros or the cell
        // size or height. On +x and -z the u values are swapped, so the tile runs the same way
        // round all four sides instead of being mirrored on two.
        switch (index) {
        case FaceIndex::top:
        case FaceIndex::bottom:
            uv = { c[0] == 0.0f ? u0 : u1, c[2] == 0.0f ? vTop : vBottom };
            break;
        case FaceIndex::minusX:
            uv = { c[2] == 0.0f ? u0 : u1, c[1] == 0.0f ? vBottom : vTop };
            break;
        case FaceIndex::plusX:
            uv = { c[2] == 0.0f ? u1 : u0, c[1] == 0.0f ? vBottom : vTop };
            break;
        case FaceIndex::minusZ:
            uv = { c[0] == 0.0f ? u1 : u0, c[1] == 0.0f ? vBottom : vTop };
            break;
        default:
            uv = { c[0] == 0.0f ? u0 : u1, c[1] == 0.0f ? vBottom : vTop };
            break;
        }
        // The same sum as in cornerColour; the two must agree, or a face would change colour at
        // its first writeColours. A channel of 200 at corner light 128 gives 200 * 128 / 255 =
        // 100.
        const std::int32_t l = cornerLight[k];
        vertices[k] = { { block->cornerX + c[0], block->cornerY + c[1], block->cornerZ + c[2] }, uv,
            { static_cast<std::uint8_t>(lit[0] * l / fullCornerLight),
                static_cast<std::uint8_t>(lit[1] * l / fullCornerLight),
                static_cast<std::uint8_t>(lit[2] * l / fullCornerLight), opaque } };
    }
    shape->addQuadVertices(vertices);
    // Passing the corners in reverse order turns the quad round, so it faces outward in both
    // cases.
    if (corners.forward) {
        shape->addQuadIndices(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
            static_cast<std::uint16_t>(first + 3));
    } else {
        shape->addQuadIndices(first, static_cast<std::uint16_t>(first + 3), static_cast<std::uint16_t>(first + 2),
            static_cast<std::uint16_t>(first + 1));
    }
    // Has to follow addQuadVertices, since writeLight overwrites entries the quad must already
    // have.
    if (light != 0.0f) {
        writeLight();
    }
    shape->markGeometryChanged();
}

void BlockFace::clearQuad()
{
    if (quadIndex < 0 || block == nullptr) {
        return;
    }
    const std::int32_t removed = quadIndex;
    // Cleared before the renumbering, so this face is not counted down with the others, and it
    // stays cleared when the block has no shape.
    quadIndex = -1;
    TerrainShape* shape = drawingShape();
    if (shape == nullptr) {
        return;
    }
    shape->eraseQuad(removed);
    // Numbers above the removed one move down to close the gap: with quad 4 gone, 7 becomes 6 and
    // 2 stays. Undrawn faces hold -1 and are never touched.
    auto renumber = [removed](Block& owner) {
        for (std::int32_t i = 0; i < FaceIndex::count; ++i) {
            BlockFace* face = owner.getFace(i);
            if (face->quadIndex > removed) {
                --face->quadIndex;
            }
        }
    };
    renumber(*block);
    if (Terrain* terrain = shape->getOwnerTerrain()) {
        for (Block* other : terrain->chunkBlocksOf(shape)) {
            // This block has been renumbered already; a second pass would take its quads down by
            // two.
            if (other != block) {
                renumber(*other);
            }
        }
    }
}

void BlockFace::moveBy(float dx, float dy, float dz)
{
    // The add-on's model moves even when the face itself has no quad.
    if (addOn != nullptr) {
        addOn->moveBy(dx, dy, dz);
    }
    TerrainShape* shape = drawingShape();
    if (quadIndex < 0 || shape == nullptr) {
        return;
    }
    VertexStream& positions = shape->positionStream();
    auto* data = reinterpret_cast<float*>(positions.data());
    const std::size_t first = static_cast<std::size_t>(quadIndex) * TerrainShape::verticesPerQuad;
    for (std::size_t k = 0; k < TerrainShape::verticesPerQuad; ++k) {
        // Three floats per vertex: quad 5 starts at vertex 20, float 60. Only the buffer moves
        // here; the block's own corner, which buildQuad starts from, is not changed.
        float* p = data + (first + k) * 3;
        p[0] += dx;
        p[1] += dy;
        p[2] += dz;
    }
    positions.markChanged();
    shape->markGeometryChanged();
}

void BlockFace::setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    red = r;
    green = g;
    blue = b;
    writeColours();
}

void BlockFace::setShaded(float level)
{
    // Only the sign of the level counts: 0 or less removes the shade.
    shaded = level > 0.0f ? 1 : 0;
    writeColours();
}

void BlockFace::setLight(float level)
{
    light = level;
    // The level goes into the light buffer and also into brightness(), so the colours have to be
    // rewritten as well.
    writeLight();
    writeColours();
}

std::array<std::int32_t, 3> BlockFace::litColour(float d) const
{
    // With d from brightness(), between 0 and 1, each channel stays within 0 to 255; 255 at 0.9 is
    // cut to 229.
    return { static_cast<std::int32_t>(d * static_cast<float>(red)),
        static_cast<std::int32_t>(d * static_cast<float>(green)),
        static_cast<std::int32_t>(d * static_cast<float>(blue)) };
}

std::array<std::uint8_t, 3> BlockFace::cornerColour(const std::array<std::int32_t, 3>& lit, std::size_t corner) const
{
    const std::int32_t l = cornerLight[corner];
    return { static_cast<std::uint8_t>(lit[0] * l / fullCornerLight),
        static_cast<std::uint8_t>(lit[1] * l / fullCornerLight),
        static_cast<std::uint8_t>(lit[2] * l / fullCornerLight) };
}

void BlockFace::writeColours()
{
    TerrainShape* shape = drawingShape();
    if (quadIndex < 0 || block == nullptr || shape == nullptr) {
        return;
    }
    VertexStream& colours = shape->colourStream();
    const std::array<std::int32_t, 3> lit = litColour(brightness());
    const std::size_t first = static_cast<std::size_t>(quadIndex) * TerrainShape::verticesPerQuad;
    for (std::size_t k = 0; k < TerrainShape::verticesPerQuad; ++k) {
        const std::array<std::uint8_t, 3> colour = cornerColour(lit, k);
        // Four bytes per vertex: quad 5 starts at byte 80. A disabled block has brightness 0, so
        // its faces turn black but stay opaque.
        std::uint8_t* rgba = colours.data() + (first + k) * 4;
        rgba[0] = colour[0];
        rgba[1] = colour[1];
        rgba[2] = colour[2];
        rgba[3] = opaque;
    }
    colours.markChanged();
}

void BlockFace::writeLight()
{
    TerrainShape* shape = drawingShape();
    if (quadIndex < 0 || shape == nullptr) {
        return;
    }
    VertexStream& lights = shape->lightStream();
    auto* data = reinterpret_cast<float*>(lights.data());
    const std::size_t first = static_cast<std::size_t>(quadIndex) * TerrainShape::verticesPerQuad;
    for (std::size_t k = 0; k < TerrainShape::verticesPerQuad; ++k) {
        // One float per vertex, and the level is written as given; only brightness() clamps it.
        data[first + k] = light;
    }
    lights.markChanged();
}
