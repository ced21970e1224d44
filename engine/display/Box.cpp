/*
 * Builds a box from a table of six faces and resizes it in place. The constructor and a rebuild go
 * through build(), which walks the table in order; the texture tables are indexed by the same
 * running vertex number, so the order of the faces and corners ties them together. Later size
 * changes are picked up by prepareGeometry(), which compares the current extents with the built
 * ones and moves the far vertices where it can. The bounds come from the extents and not from the
 * vertices.
 */
#include "engine/display/Box.h"

#include <cmath>

namespace {

// One face: normal (times the inside-out sign), tangent, bitangent, four corners as 0 or 1 of
// each extent, and the quad's vertex order within the face.
struct Face {
    Vector3 normal;
    Vector3 tangent;
    Vector3 bitangent;
    // Multiplied by the extents, so a 0 stays on the plane through the origin and a 1 lands on the
    // far side.
    std::array<Vector3, 4> corners;
    // Taken in this order, the corners run counterclockwise seen from outside the box.
    std::array<int, 4> quad;
};

// A face's first vertex is its place in the table times this, so the third face, the top one,
// starts at vertex 8.
constexpr int verticesPerFace = 4;
constexpr std::array<Face, 6> faces { {
    { { 0, 0, -1 }, { 1, 0, 0 }, { 0, 1, 0 }, { { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 } } },
        { 3, 2, 1, 0 } },
    { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 }, { { { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 } } },
        { 0, 1, 2, 3 } },
    { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { { { 0, 1, 0 }, { 1, 1, 0 }, { 1, 1, 1 }, { 0, 1, 1 } } },
        { 3, 2, 1, 0 } },
    { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 0, 1 }, { 0, 0, 1 } } },
        { 0, 1, 2, 3 } },
    { { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 }, { { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 1 }, { 1, 1, 0 } } },
        { 3, 2, 1, 0 } },
    { { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, { { { 0, 0, 1 }, { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1, 1 } } },
        { 3, 2, 1, 0 } },
} };

using Uv = std::array<float, 2>;
// Layout 0 per vertex: the top face (vertices 8-11) on the left half, the others on the right.
constexpr std::array<Uv, 24> halvesCoords { { { 1, 0 }, { 1, 1 }, { 0.5f, 1 }, { 0.5f, 0 }, { 0.5f, 0 }, { 1, 0 },
    { 1, 1 }, { 0.5f, 1 }, { 0, 1 }, { 0.5f, 1 }, { 0.5f, 0 }, { 0, 0 }, { 0.5f, 1 }, { 1, 1 }, { 1, 0 }, { 0.5f, 0 },
    { 1, 0 }, { 0.5f, 0 }, { 0.5f, 1 }, { 1, 1 }, { 1, 0 }, { 0.5f, 0 }, { 0.5f, 1 }, { 1, 1 } } };
// Quarter layout per vertex.
constexpr std::array<Uv, 24> quarterCoords { { { 1, 0 }, { 1, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0 }, { 0.5f, 0 },
    { 1, 0 }, { 1, 0.5f }, { 0.5f, 0.5f }, { 0, 1 }, { 0.5f, 1 }, { 0.5f, 0.5f }, { 0, 0.5f }, { 0.5f, 1 }, { 1, 1 },
    { 1, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0 }, { 0, 0 }, { 0, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0 }, { 0, 0 }, { 0, 0.5f },
    { 0.5f, 0.5f } } };
// Tiled layout: which tile factor (0 none, 1 x, 2 y, 3 z) goes into u and v of each vertex.
constexpr std::array<std::array<std::uint8_t, 2>, 24> tiledFactors { { { 1, 0 }, { 1, 2 }, { 0, 2 }, { 0, 0 }, { 0, 0 },
    { 1, 0 }, { 1, 2 }, { 0, 2 }, { 0, 3 }, { 1, 3 }, { 1, 0 }, { 0, 0 }, { 0, 3 }, { 1, 3 }, { 1, 0 }, { 0, 0 },
    { 3, 0 }, { 0, 0 }, { 0, 2 }, { 3, 2 }, { 3, 0 }, { 0, 0 }, { 0, 2 }, { 3, 2 } } };

} // namespace

// The layout and tile factors are set before build() reads them; changing them later shows after
// another build. Sizes are taken as given, so a height of 0 is built flat and stays flat until the
// size is changed.
Box::Box(const std::string& textureName, std::uint8_t layout, bool inverted, float boxWidth, float boxHeight,
    float boxDepth, float tileAlongX, float tileAlongY, float tileAlongZ)
    : uvMode(layout)
    , tileX(tileAlongX)
    , tileY(tileAlongY)
    , tileZ(tileAlongZ)
    , insideOut(inverted)
{
    className = "Box";
    setWidth(boxWidth);
    setHeight(boxHeight);
    extentDepth = boxDepth;
    builtWidth = boxWidth;
    builtHeight = boxHeight;
    builtDepth = boxDepth;
    build(false);
    if (!textureName.empty())
        setImage(textureName, 0.0f, 0.0f);
}

// Expects a vertex number from 0 to 23, in the order build() adds them.
std::array<float, 2> Box::texCoordOf(int vertex) const
{
    const auto index = static_cast<std::size_t>(vertex);
    if (uvMode == halvesLayout)
        return halvesCoords[index];
    if (uvMode != tiledLayout)
        return quarterCoords[index];
    // Entry 0 is the constant 0, so a vertex without a tile factor stays at the image's edge.
    // Vertex 9 has the pair 1 and 3: with tileX 2 and tileZ 3 its coordinates are (2, 3).
    const std::array<float, 4> factor { 0.0f, tileX, tileY, tileZ };
    return { factor[tiledFactors[index][0]], factor[tiledFactors[index][1]] };
}

// Each corner is added once for each of the three faces that meet there, since normals and texture
// coordinates differ between faces. That gives 6 times 4 vertices and 6 times 2 triangles, the 24
// and 12 reserved here.
void Box::build(bool keep)
{
    touchStreams();
    if (!keep)
        reserveGeometry(12, 24, true);
    // Turning the box inside out flips the normals here; positions, tangents and the order of the
    // quads stay the same.
    const float sign = insideOut ? -1.0f : 1.0f;
    const Vector3 extent { width, height, extentDepth };
    int vertex = 0;
    for (const Face& face : faces) {
        const Vector3 normal = face.normal * sign;
        for (const Vector3& corner : face.corners) {
            const Vector3 p { corner.x * extent.x, corner.y * extent.y, corner.z * extent.z };
            const std::array<float, 2> uv = texCoordOf(vertex++);
            addVertex(p, &normal, &face.tangent, &face.bitangent, &uv, nullptr);
        }
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // For the top face the base is 8 and the order 3, 2, 1, 0, so the quad uses vertices 11,
        // 10, 9 and 8.
        const auto base = static_cast<std::uint16_t>(f * verticesPerFace);
        const std::array<int, 4>& q = faces[f].quad;
        addQuad(static_cast<std::uint16_t>(base + q[0]), static_cast<std::uint16_t>(base + q[1]),
            static_cast<std::uint16_t>(base + q[2]), static_cast<std::uint16_t>(base + q[3]));
    }
    computeBounds();
    computeBoundingSphere();
    boundsDirty = false;
    updateDrawable();
}

void Box::computeBounds()
{
    boundsMin = {};
    boundsMax = { width, height, extentDepth };
}

// One corner lies at the origin, so the length of the centre vector is already half the diagonal.
// A box of 2 by 4 by 4 has its centre at (1, 2, 2) and a radius of 3.
void Box::computeBoundingSphere()
{
    boundingCentre = { width * 0.5f, height * 0.5f, extentDepth * 0.5f };
    boundingRadius = std::sqrt(dot(boundingCentre, boundingCentre));
}

float Box::extentOf(int axis) const
{
    return axis == 0 ? width : (axis == 1 ? height : extentDepth);
}

void Box::setExtentOf(int axis, float value)
{
    if (axis == 0)
        setWidth(value);
    else if (axis == 1)
        setHeight(value);
    else
        extentDepth = value;
}

// Applies size changes made since the last build. An extent that has not changed is skipped, and a
// box with no changes costs three comparisons in each pass.
void Box::prepareGeometry()
{
    const std::array<float*, 3> built { &builtWidth, &builtHeight, &builtDepth };
    // A box built flat on an axis has both faces of that axis at 0, so moving the far
    // vertices cannot find them: it is built again at its new size.
    bool rebuild = false;
    for (int axis = 0; axis < 3; ++axis) {
        const float value = extentOf(axis);
        if (value == *built[static_cast<std::size_t>(axis)])
            continue;
        // The minimum keeps the far vertices above 0, which is how the next resize tells them from
        // the near ones.
        if (value < minimumSize)
            setExtentOf(axis, minimumSize);
        if (*built[static_cast<std::size_t>(axis)] <= 0.0f)
            rebuild = true;
    }
    if (rebuild) {
        // The new sizes are recorded for all axes, since the rebuild covers all of them.
        for (int axis = 0; axis < 3; ++axis)
            *built[static_cast<std::size_t>(axis)] = extentOf(axis);
        build(false);
        neighboursDirty = true;
        faceNormalsDirty = true;
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Read again because the first pass may have raised it. A box built at 0.01 and set to 0
        // is back at 0.01 here and needs no move.
        const float value = extentOf(axis);
        float& was = *built[static_cast<std::size_t>(axis)];
        if (value == was)
            continue;
        for (std::int32_t i = 0; i < vertexCount(); ++i) {
            Vector3 p = vertexPosition(i);
            float& coordinate = axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
            // Going from width 2 to 3, vertices at x = 0 stay and those at x = 2 move to 3. The
            // faces keep their directions, so the normals remain valid.
            if (coordinate > 0.0f)
                coordinate = value;
            setVertexPosition(i, p);
        }
        boundsDirty = true;
        positions.touch();
        was = value;
    }
}
