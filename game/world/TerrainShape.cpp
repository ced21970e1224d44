/*
 * Keeps one chunk's block faces as a single indexed mesh and draws it in one submit. Quads are
 * appended to, or cut out of, four parallel vertex streams and a CPU index copy; `indices`, not
 * the buffer's length, says how much of that copy is in use. A quad is found by its place in both
 * lists, so vertices and indices have to be appended in the same quad order. Edits end in
 * markGeometryChanged, whose flag makes the next enqueueRenderItem reset the index range. Picking
 * leaves the mesh alone and tests the ray against the chunk's box.
 */
#include "game/world/TerrainShape.h"

#include "engine/core/Log.h"
#include "engine/core/Triangle.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureData.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* blockTexture = "block_textures.pvr";
// The index buffer measures its CPU copy in bytes while `indices` counts entries, so sizes and
// offsets handed to it are multiplied by this.
constexpr std::uint32_t indexBytes = sizeof(std::uint16_t);
constexpr std::uint32_t indicesPerTriangle = 3;

} // namespace

TerrainShape::TerrainShape()
{
    construct();
}

TerrainShape::TerrainShape(
    Terrain* owner, std::int32_t cx, std::int32_t cy, std::int32_t cz, const std::array<float, 3>& centre)
{
    construct();
    // The owner is borrowed: updateRenderItem reads its ambient light again at each draw, so it
    // has to outlive the chunk's draws.
    ownerTerrain = owner;
    chunkCoords = { cx, cy, cz };
    chunkCentre = centre;
}

void TerrainShape::construct()
{
    className = "TerrainShape";
    // Without a factory there is no index buffer. The mesh methods test for that and go on keeping
    // the vertex and index counts.
    if (GraphicsFactory* factory = getGraphicsFactory()) {
        indexBuffer = factory->createIndexBuffer(BUFFER_USAGE_DYNAMIC);
    }
    RenderItem* item = addRenderItem();
    item->setGeometry(1, nullptr, &range, nullptr, false, 0);
    item->state.setTextureEnabled(true);
    item->state.setVertexColorEnabled(true);
    // writeVertex steps through the raw stream memory with these same sizes (3 floats, 2 floats, 4
    // bytes, 1 float), so a format changed here has to change there too.
    positions.init(positionKind, VERTEX_FLOAT, 3, 0, false);
    texCoords.init(texCoordKind, VERTEX_FLOAT, 2, 0, false);
    colours.init(colourKind, VERTEX_UINT8, 4, 0, true);
    lights.init(lightKind, VERTEX_FLOAT, 1, 0, false);
    Geometry* geometry = item->geometry.get();
    geometry->addStream(&positions);
    geometry->addStream(&texCoords);
    geometry->addStream(&colours);
    geometry->addStream(&lights);
    setImage(blockTexture, 0.0f, 0.0f);
    setIgnoreLighting(true);
    setWidth(chunkExtent);
    setHeight(chunkExtent);
    boundingRadius = chunkBoundingRadius;
    culled = false;
    geometryChanged = false;
}

TerrainShape::~TerrainShape()
{
    // The streams leave the geometry before they go.
    if (RenderItem* item = mainRenderItem()) {
        // The streams are members of this class and end before the base class does, so a geometry
        // that still listed them would point at dead objects.
        if (Geometry* geometry = item->geometry.get()) {
            geometry->removeStream(&positions);
            geometry->removeStream(&texCoords);
            geometry->removeStream(&colours);
            geometry->removeStream(&lights);
        }
    }
    if (indexBuffer != nullptr) {
        // The buffer goes back through the graphics object while there is one; without it the
        // reset below destroys the buffer here.
        if (IGraphics* graphics = getGraphics()) {
            graphics->releaseIndexBuffer(std::move(indexBuffer));
        }
        indexBuffer.reset();
    }
}

// ---- Chunk -----------------------------------------------------------------------------------

std::array<float, 3> TerrainShape::getChunkCorner() const
{
    return { static_cast<float>(chunkCoords[0]) * chunkExtent, static_cast<float>(chunkCoords[1]) * chunkExtent,
        static_cast<float>(chunkCoords[2]) * chunkExtent };
}

std::array<float, 3> TerrainShape::getChunkCentre() const
{
    // Worked out from the chunk coordinates at each call: chunk 2 along an axis spans 1000 to
    // 1500, and (2 + 0.5) * 500 gives 1250.
    return { (static_cast<float>(chunkCoords[0]) + 0.5f) * chunkExtent,
        (static_cast<float>(chunkCoords[1]) + 0.5f) * chunkExtent,
        (static_cast<float>(chunkCoords[2]) + 0.5f) * chunkExtent };
}

bool TerrainShape::hitTest(float screenX, float screenY)
{
    if (culled) {
        return false;
    }
    Vector3 dropped {};
    // Any side will do, so pickDistance stops at the first triangle met and returns 1 without
    // writing the point. A miss gives -1, which is false here.
    return pickDistance(dropped, true, screenX, screenY) > 0.0f;
}

// hitOut is written only when looking for the nearest hit; with firstHitOnly, or when -1 is
// returned, it keeps the caller's value.
float TerrainShape::pickDistance(Vector3& hitOut, bool firstHitOnly, float screenX, float screenY)
{
    if (culled) {
        return -1.0f;
    }
    Camera* camera = layerCamera();
    if (camera == nullptr) {
        return -1.0f;
    }
    const Ray ray = camera->screenToRay(screenX, screenY, false, true);
    const std::array<float, 3> corner = getChunkCorner();
    const float x0 = corner[0];
    const float y0 = corner[1];
    const float z0 = corner[2];
    const float x1 = x0 + chunkExtent;
    const float y1 = y0 + chunkExtent;
    const float z1 = z0 + chunkExtent;
    // The box's eight corners and its six sides as two triangles each.
    const std::array<Vector3, 8> c { { { x0, y0, z0 }, { x1, y0, z0 }, { x1, y1, z0 }, { x0, y1, z0 }, { x0, y0, z1 },
        { x1, y0, z1 }, { x1, y1, z1 }, { x0, y1, z1 } } };
    static constexpr std::array<std::array<int, 3>, 12> triangles { {
        { 0, 1, 2 }, { 0, 2, 3 }, // -z
        { 4, 6, 5 }, { 4, 7, 6 }, // +z
        { 0, 3, 7 }, { 0, 7, 4 }, // -x
        { 1, 5, 6 }, { 1, 6, 2 }, // +x
        { 0, 4, 5 }, { 0, 5, 1 }, // -y
        { 3, 2, 6 }, { 3, 6, 7 }, // +y
    } };
    // A negative value stands for no hit yet, and is also the result when no triangle is met.
    float best = -1.0f;
    for (const std::array<int, 3>& t : triangles) {
        const Triangle side(
            c[static_cast<std::size_t>(t[0])], c[static_cast<std::size_t>(t[1])], c[static_cast<std::size_t>(t[2])]);
        Vector3 hit {};
        if (!side.intersectRay(hit, ray.start, ray.direction)) {
            continue;
        }
        if (firstHitOnly) {
            return 1.0f;
        }
        const float dx = hit.x - ray.start.x;
        const float dy = hit.y - ray.start.y;
        const float dz = hit.z - ray.start.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A ray that crosses the box meets more than one side. With hits at 800 and then 300 the
        // second replaces the first, so the order of the triangles does not matter.
        if (best < 0.0f || distance < best) {
            best = distance;
            hitOut = hit;
        }
    }
    return best;
}

void TerrainShape::markGeometryChanged()
{
    geometryChanged = true;
    // Drawable follows the index count, not the vertices: a chunk whose vertices are in but whose
    // indices are not yet stays undrawn.
    if (indices > 0) {
        flags |= ObjectFlag::drawable;
    } else {
        flags &= ~ObjectFlag::drawable;
    }
}

// ---- Mesh ------------------------------------------------------------------------------------

bool TerrainShape::growStreams(std::uint32_t count)
{
    // The streams grow in doubling steps: an append alone would grow them by one element,
    // copying every vertex each time.
    if (positions.capacity() < count) {
        // An empty mesh asked for 4 vertices reserves 64; asked for the 65th it doubles to 128.
        // `count` wins when even the doubled size is too small.
        const std::uint32_t capacity = std::max({ positions.capacity() * 2, initialVertexCapacity, count });
        // On failure the function returns before any count is raised, so callers can drop the new
        // vertices and leave the mesh as it was.
        if (!positions.reserve(capacity) || !texCoords.reserve(capacity) || !colours.reserve(capacity)
            || !lights.reserve(capacity)) {
            return false;
        }
    }
    positions.grow(count);
    texCoords.grow(count);
    colours.grow(count);
    lights.grow(count);
    return true;
}

// The streams must already hold `vertex`, so growStreams comes first. The data pointers are
// fetched anew for each vertex because growing may move the memory.
void TerrainShape::writeVertex(std::uint32_t vertex, const QuadVertex& data)
{
    float* p = reinterpret_cast<float*>(positions.data()) + std::size_t { vertex } * 3;
    p[0] = data.position[0];
    p[1] = data.position[1];
    p[2] = data.position[2];
    float* t = reinterpret_cast<float*>(texCoords.data()) + std::size_t { vertex } * 2;
    t[0] = data.uv[0];
    t[1] = data.uv[1];
    std::memcpy(colours.data() + std::size_t { vertex } * 4, data.colour.data(), 4);
    reinterpret_cast<float*>(lights.data())[vertex] = 0.0f;
}

void TerrainShape::addVertex(const std::array<float, 3>& position, const std::array<float, 2>& uv, std::uint8_t r,
    std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint32_t vertex = positions.count();
    if (!growStreams(vertex + 1)) {
        return;
    }
    writeVertex(vertex, QuadVertex { position, uv, { r, g, b, a } });
    // The geometry hears of the new vertex once, through the position stream.
    positions.markChanged();
    markGeometryChanged();
}

// Grows the streams once for all four vertices and reports one change. If they cannot grow, no
// part of the quad is appended and vertexCount stays the same.
void TerrainShape::addQuadVertices(const std::array<QuadVertex, 4>& vertices)
{
    const std::uint32_t first = positions.count();
    if (!growStreams(first + verticesPerQuad)) {
        return;
    }
    for (std::uint32_t k = 0; k < verticesPerQuad; ++k) {
        writeVertex(first + k, vertices[k]);
    }
    positions.markChanged();
    markGeometryChanged();
}

// Null both without a buffer and before its CPU copy exists, so callers test the pointer before
// they use it.
std::uint16_t* TerrainShape::indexData() const
{
    if (indexBuffer == nullptr || indexBuffer->cpuData() == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<std::uint16_t*>(indexBuffer->cpuData());
}

void TerrainShape::addQuadIndices(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    if (indexBuffer != nullptr) {
        // The first quad needs 12 bytes and reserves 96 * 2 = 192, enough for 16 quads. The 17th
        // needs 204, so the copy doubles to 384.
        const std::uint32_t needed = (indices + indicesPerQuad) * indexBytes;
        if (indexBuffer->cpuLength() < needed || indexBuffer->cpuData() == nullptr) {
            // Doubling steps: growing by one quad at a time would copy the whole list each time.
            const std::uint32_t doubled = std::max(indexBuffer->cpuLength() * 2, initialIndexCapacity * indexBytes);
            indexBuffer->reserveCpuData(std::max(doubled, needed), false, true);
        }
        if (std::uint16_t* data = indexData()) {
            // Both triangles share the diagonal a-c: a quad on vertices 4 to 7 gives 4, 5, 6 and
            // 4, 6, 7.
            const std::array<std::uint16_t, indicesPerQuad> quad { a, b, c, a, c, d };
            std::memcpy(data + indices, quad.data(), sizeof(quad));
        }
        indexBuffer->cpuDirty = true;
    }
    // Counted without an index buffer too, so quadCount still agrees with the vertices.
    indices += indicesPerQuad;
    markGeometryChanged();
}

// The quads after this one move down by one place, so a caller that remembers quad numbers has to
// lower those above `quad`. A number out of range changes nothing.
void TerrainShape::eraseQuad(std::int32_t quad)
{
    if (quad < 0 || static_cast<std::uint32_t>(quad) >= quadCount()) {
        return;
    }
    const auto q = static_cast<std::uint32_t>(quad);
    const std::uint32_t firstVertex = q * verticesPerQuad;
    positions.removeRange(firstVertex, verticesPerQuad);
    texCoords.removeRange(firstVertex, verticesPerQuad);
    colours.removeRange(firstVertex, verticesPerQuad);
    lights.removeRange(firstVertex, verticesPerQuad);
    if (indexBuffer != nullptr) {
        indexBuffer->eraseCpuRange(
            q * indicesPerQuad * indexBytes, static_cast<std::int32_t>(indicesPerQuad * indexBytes));
        if (std::uint16_t* data = indexData()) {
            // Only the quads after q use vertices past q's: their indices start where q's were.
            const std::uint32_t remaining = indices - indicesPerQuad;
            for (std::uint32_t i = q * indicesPerQuad; i < remaining; ++i) {
                // Taking quad 1 out of three removes vertices 4 to 7; quad 2's indices 8, 9, 10,
                // 8, 10, 11 become 4, 5, 6, 4, 6, 7. Indices of earlier quads are below the limit
                // and stay.
                if (data[i] >= firstVertex + verticesPerQuad) {
                    data[i] = static_cast<std::uint16_t>(data[i] - verticesPerQuad);
                }
            }
        }
        indexBuffer->cpuDirty = true;
    }
    indices -= indicesPerQuad;
    markGeometryChanged();
}

void TerrainShape::clearMesh()
{
    positions.clearCount();
    texCoords.clearCount();
    colours.clearCount();
    lights.clearCount();
    // With the count at 0 the next quad is written from the start of the CPU copy, and
    // markGeometryChanged below takes the drawable flag away.
    indices = 0;
    if (indexBuffer != nullptr) {
        indexBuffer->cpuDirty = true;
    }
    markGeometryChanged();
}

std::vector<std::uint16_t> TerrainShape::indexList() const
{
    const std::uint16_t* data = indexData();
    if (data == nullptr) {
        return {};
    }
    // Copies only the indices in use, since the buffer may have more bytes reserved.
    return std::vector<std::uint16_t>(data, data + indices);
}

// ---- Display tree ----------------------------------------------------------------------------

void TerrainShape::render()
{
    lastRenderedFrame = currentDisplayFrame();
    RenderItem* item = mainRenderItem();
    if (item == nullptr) {
        return;
    }
    // The colour has to be in the state before the item is submitted, so a change of ambient light
    // shows in the same draw.
    updateRenderItem(item);
    enqueueRenderItem(item);
}

bool TerrainShape::updateRenderItem(RenderItem* item)
{
    if (item == nullptr) {
        return false;
    }
    // White leaves the vertex colours untinted when the shape has no owner terrain.
    std::int32_t r = 255;
    std::int32_t g = 255;
    std::int32_t b = 255;
    if (ownerTerrain != nullptr) {
        r = static_cast<std::int32_t>(static_cast<float>(ownerTerrain->ambientRed) * ownerTerrain->ambientLevel);
        g = static_cast<std::int32_t>(static_cast<float>(ownerTerrain->ambientGreen) * ownerTerrain->ambientLevel);
        b = static_cast<std::int32_t>(static_cast<float>(ownerTerrain->ambientBlue) * ownerTerrain->ambientLevel);
    }
    // A component outside 0 to 255 would spill into its neighbour's byte when packed: 200 at a
    // level of 1.5 gives 300 and is held at 255.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    const auto a = static_cast<std::int32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    // Red goes in the top byte and alpha in the lowest: 255, 128, 0 with alpha 255 packs to
    // 0xFF8000FF.
    const std::uint32_t packed = (static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16)
        | (static_cast<std::uint32_t>(b) << 8) | static_cast<std::uint32_t>(a);
    item->state.setColor(static_cast<std::int32_t>(packed));
    return true;
}

void TerrainShape::enqueueRenderItem(RenderItem* item)
{
    if (item == nullptr) {
        return;
    }
    // The range is set here and not at each edit, so a chunk built from hundreds of quads sets it
    // once. Two quads have 12 indices and make 4 triangles.
    if (geometryChanged) {
        range.set(indexBuffer.get(), 0, indices / indicesPerTriangle, IndexRange::indexType16);
        geometryChanged = false;
    }
    item->batchLimit = static_cast<std::int32_t>(positions.count());
    if ((item->state.classFlags & ClassFlag::BLENDING) != 0) {
        Vector3 eye {};
        if (Camera* camera = layerCamera()) {
            eye = camera->getPosition();
        }
        const std::array<float, 3> centre = getChunkCentre();
        const float dx = centre[0] - eye.x;
        const float dy = centre[1] - eye.y;
        const float dz = centre[2] - eye.z;
        // The squared distance sorts in the same order as the distance and needs no root. A centre
        // 500 units away gives 250000 plus the offset; without a camera the distance is taken from
        // the world origin.
        item->sortKey = dx * dx + dy * dy + dz * dz + depthKeyOffset;
    }
    item->submit(-1, layer);
}

void TerrainShape::releaseGraphicsResources()
{
    DisplayObject::releaseGraphicsResources();
    if (indexBuffer != nullptr) {
        indexBuffer->releaseGpuBuffer();
    }
}

void TerrainShape::onImageLoaded(TextureData* loaded)
{
    DisplayObject::onImageLoaded(loaded);
    RenderItem* item = mainRenderItem();
    // A notice for an image other than the shape's current one is ignored, as is one that has no
    // texture yet.
    if (loaded == nullptr || loaded != texture || item == nullptr || loaded->texture == nullptr) {
        return;
    }
    // Either sign is enough: the texture is complete, or its data is marked loaded.
    if (!loaded->texture->isComplete() && !loaded->loaded) {
        return;
    }
    item->state.setTexture(TextureSlot::DIFFUSE, loaded->texture);
    item->state.setTextureEnabled(true);
}

void TerrainShape::onImageReleased(TextureData* released)
{
    DisplayObject::onImageReleased(released);
    if (RenderItem* item = mainRenderItem()) {
        // The render state must not go on naming a texture that is being released.
        item->state.setTexture(TextureSlot::DIFFUSE, nullptr);
    }
}
