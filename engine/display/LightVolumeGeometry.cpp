/*
 * Packs a sphere, a cone, a full-screen grid and box index lists into one index buffer and one
 * vertex buffer, both held in a single static record. The byte builders append the shapes in the
 * order that the LightVolumeLayout offsets assume, so shapes, counts and offsets must change
 * together. Each shape's indices count from its own first vertex, so a draw binds the vertex
 * buffer at that shape's offset. create() does nothing while an index buffer exists, so a rebuild
 * needs release() first. The getters lend raw pointers, which are null before create() and after
 * release().
 */
#include "engine/display/LightVolumeGeometry.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using namespace LightVolumeLayout;

constexpr double degrees = 3.14159265358979323846 / 180.0;
// The sphere's vertices are numbered pole 0, nine rings of ten (1 to 90), then pole 91;
// sphereIndices() and vertexBytes() both depend on this order.
constexpr int ringVertices = 10;
constexpr int rings = 9;
constexpr int topVertex = 91;
constexpr int rimVertices = 20;
constexpr std::array<std::uint16_t, gridIndexCount> gridIndices { 0, 3, 4, 4, 1, 0, 1, 4, 5, 5, 2, 1, 3, 6, 7, 7, 4, 3,
    4, 7, 8, 8, 5, 4 };
// The first 18 entries are three quads: corners 0-3, corners 4-7 wound the same way, then 0-3
// wound the other way, so that the two ends of a slab face opposite ways. The remaining 36 are the
// six faces of a box.
constexpr std::array<std::uint16_t, boxFaceIndexCount + boxIndexCount> boxIndices { 3, 2, 0, 0, 2, 1, 7, 6, 4, 4, 6, 5,
    0, 1, 2, 0, 2, 3, 0, 3, 2, 0, 2, 1, 1, 5, 4, 1, 4, 0, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7, 5, 6, 7,
    5, 7, 4 };

struct Shared {
    std::unique_ptr<CvIndexBuffer> indices;
    std::unique_ptr<CvBuffer> vertices;
    std::unique_ptr<CvRenderableObject> point;
    std::unique_ptr<CvRenderableObject> spot;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

// Low byte first. The largest index written is 91, so the high byte stays zero.
void put16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values)
{
    for (float f : values) {
        std::uint8_t b[4];
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
}

// The vertex after e in its ring of ten.
int successor(int e)
{
    // For e = 10, first is 1 and 11 would leave the ring, so the result is 1; for e = 14 it is 15.
    const int first = ((e - 1) / ringVertices) * ringVertices + 1;
    return e + 1 < first + ringVertices ? e + 1 : first;
}

void sphereIndices(std::vector<std::uint8_t>& out)
{
    for (int j = 0; j < ringVertices; ++j) {
        put16(out, 0);
        put16(out, j + 1);
        put16(out, j + 2 <= ringVertices ? j + 2 : 1);
    }
    for (int ring = 1; ring < rings; ++ring) {
        for (int e = (ring - 1) * ringVertices + 1; e <= ring * ringVertices; ++e) {
            const int g = successor(e);
            // Two triangles per band quad, sharing the diagonal from e + 10 to g.
            for (int v : { e, e + ringVertices, g, g, e + ringVertices, g + ringVertices })
                put16(out, v);
        }
    }
    // The top cap winds like the bottom cap and the bands (pole last would turn it inside
    // out, and the stencil marking tells front from back faces by their winding).
    const int last = (rings - 1) * ringVertices + 1;
    for (int j = 0; j < ringVertices; ++j) {
        put16(out, last + j);
        put16(out, topVertex);
        put16(out, successor(last + j));
    }
}

// Vertex 0 is the apex, 1 the base centre and 2 to 21 the rim; the last step closes the rim from
// 21 back to 2. By the right-hand rule these triangles face inwards while the sphere's face
// outwards, and Light::volumeStencilWord swaps its face operations to match.
void coneIndices(std::vector<std::uint8_t>& out)
{
    for (int i = 0; i < rimVertices; ++i) {
        const int c = i + 1 < rimVertices ? i + 3 : 2;
        for (int v : { 0, i + 2, c, 1, c, i + 2 })
            put16(out, v);
    }
}

} // namespace

std::vector<std::uint8_t> LightVolumeGeometry::indexBytes()
{
    std::vector<std::uint8_t> out;
    out.reserve(indexBufferBytes);
    sphereIndices(out);
    coneIndices(out);
    for (std::uint16_t v : gridIndices)
        put16(out, v);
    for (std::uint16_t v : boxIndices)
        put16(out, v);
    return out;
}

std::vector<std::uint8_t> LightVolumeGeometry::vertexBytes()
{
    std::vector<std::uint8_t> out;
    out.reserve(vertexBufferBytes);
    const auto r = static_cast<double>(radius);
    putFloats(out, { 0.0f, -radius, 0.0f });
    for (int ring = 1; ring <= rings; ++ring) {
        // Latitudes run from -72 degrees on ring 1 through 0 on ring 5 to 72 on ring 9.
        const double t = (18.0 * ring - 90.0) * degrees;
        for (int j = 0; j < ringVertices; ++j) {
            const double u = 36.0 * j * degrees;
            putFloats(out,
                { static_cast<float>(-r * std::cos(t) * std::sin(u)), static_cast<float>(r * std::sin(t)),
                    static_cast<float>(r * std::cos(t) * std::cos(u)) });
        }
    }
    putFloats(out, { 0.0f, radius, 0.0f });
    putFloats(out, { 0.0f, 0.0f, 0.0f });
    putFloats(out, { 0.0f, 0.0f, -1.0f });
    for (int i = 0; i < rimVertices; ++i) {
        // Twenty rim points 18 degrees apart: the middle of a rim edge lies at 1.0515 * cos 9
        // degrees = 1.0385, still outside the unit circle.
        const double a = (72.0 - 18.0 * i) * degrees;
        putFloats(out, { static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), -1.0f });
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            putFloats(out, { static_cast<float>(column - 1), static_cast<float>(1 - row), 1.0f });
    }
    // Texture coordinates map positions from -1..1 to 0..1, so the top row (y = 1) gets 1.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            putFloats(out, { static_cast<float>(column) / 2.0f, static_cast<float>(2 - row) / 2.0f });
    }
    return out;
}

void LightVolumeGeometry::create()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr || isCreated())
        return;
    Shared& s = shared();
    s.indices = factory->createIndexBuffer(BUFFER_USAGE_STATIC);
    s.vertices = factory->createBuffer(BUFFER_USAGE_STATIC);
    // Clearing the whole record when either buffer is absent keeps isCreated() false, so a later
    // create() tries again.
    if (!s.indices || !s.vertices) {
        logMessage("LightVolumeGeometry::create - the back-end gives no buffers; light volumes are off");
        s = Shared {};
        return;
    }
    const std::vector<std::uint8_t> indices = indexBytes();
    const std::vector<std::uint8_t> vertices = vertexBytes();
    if (void* target = s.indices->map(indexBufferBytes); target != nullptr) {
        // The copy length is the size of the built bytes, while the mapping uses the layout
        // constant; the two must stay equal.
        std::memcpy(target, indices.data(), indices.size());
        s.indices->unmap();
    }
    if (void* target = s.vertices->map(vertexBufferBytes); target != nullptr) {
        std::memcpy(target, vertices.data(), vertices.size());
        s.vertices->unmap();
    }
    s.point = factory->createRenderableObject();
    s.spot = factory->createRenderableObject();
}

// Without a graphics object the record is simply destroyed here. On either path all four pointers
// end up empty, which lets create() build again.
void LightVolumeGeometry::release()
{
    Shared& s = shared();
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr) {
        s = Shared {};
        return;
    }
    if (s.indices)
        graphics->releaseIndexBuffer(std::move(s.indices));
    if (s.vertices)
        graphics->releaseVertexBuffer(std::move(s.vertices));
    if (s.point)
        graphics->releaseRenderable(std::move(s.point));
    if (s.spot)
        graphics->releaseRenderable(std::move(s.spot));
    s = Shared {};
}

CvIndexBuffer* LightVolumeGeometry::indexBuffer()
{
    return shared().indices.get();
}

CvBuffer* LightVolumeGeometry::vertexBuffer()
{
    return shared().vertices.get();
}

CvRenderableObject* LightVolumeGeometry::pointRenderable()
{
    return shared().point.get();
}

CvRenderableObject* LightVolumeGeometry::spotRenderable()
{
    return shared().spot.get();
}
