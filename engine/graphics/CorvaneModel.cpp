/*
 * Holds one mesh of a model: it takes the parsed mesh into vertex streams and an index buffer,
 * derives a shadow mesh from them and packs the streams that do not animate into one vertex
 * buffer. assign() comes first, since the bounds, shadow and upload code read what it fills. The
 * shadow mesh is built on demand from the CPU copy of positions and indices, and level 1 adds face
 * normals and edge neighbours to it. An upload that drops the CPU copy of the positions leaves
 * nothing to build from, so the collection is then asked to load the shadow source.
 */
#include "engine/graphics/CorvaneModel.h"

#include "engine/core/Log.h"
#include "engine/core/VertexKernels.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/Pmb2File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Compared with the squared length of an edge cross product, which is four times the squared area.
// Corners (0,0,0), (1,0,0), (0,1,0) give 1 and pass; three corners on one line give 0 and fail.
constexpr float degenerateCrossSquared = 0.001f;
constexpr std::int8_t flatNormal[3] = { 0, 127, 0 };

// Copies the bytes into the buffer. Size 0 gives a buffer without data, and the result is null
// when there is no factory.
std::unique_ptr<CvIndexBuffer> makeIndexBuffer(const void* bytes, std::size_t size)
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return nullptr;
    std::unique_ptr<CvIndexBuffer> buffer = factory->createIndexBuffer(BUFFER_USAGE_STATIC);
    if (buffer != nullptr && size > 0) {
        std::uint8_t* cpu = buffer->allocCpuData(static_cast<std::uint32_t>(size), false);
        if (cpu != nullptr)
            std::memcpy(cpu, bytes, size);
    }
    return buffer;
}

// Ownership passes to the graphics object when there is one; otherwise the reset destroys the
// buffer here. Either way the pointer ends up null.
void releaseIndexBuffer(std::unique_ptr<CvIndexBuffer>& buffer)
{
    if (buffer == nullptr)
        return;
    if (IGraphics* graphics = getGraphics())
        graphics->releaseIndexBuffer(std::move(buffer));
    buffer.reset();
}

// Keyframes follow one another, each with count() elements: with 100 vertices of 6 bytes, keyframe
// 2, vertex 5 starts at byte (200 + 5) * 6 = 1230. Nothing is range checked, so the caller must
// pass three-component 16-bit data and valid numbers. memcpy avoids any need for alignment.
std::array<std::int16_t, 3> int16Triple(const VertexStream& stream, std::size_t keyframe, std::size_t vertex)
{
    std::array<std::int16_t, 3> p {};
    const std::size_t element = (keyframe * stream.count() + vertex) * stream.elementSize();
    std::memcpy(p.data(), stream.data() + element, 6);
    return p;
}

} // namespace

CorvaneModel::CorvaneModel(CorvaneModelCollection* owner, std::int32_t position)
    : collection(owner)
    , index(position)
{
    indexBuffer = makeIndexBuffer(nullptr, 0);
    channelCodes.fill(-1);
}

CorvaneModel::~CorvaneModel()
{
    setLightmap(-1, std::string());
    releaseShadowMesh();
    releaseIndexBuffer(indexBuffer);
    if (vertexBuffer != nullptr) {
        if (IGraphics* graphics = getGraphics())
            graphics->releaseVertexBuffer(std::move(vertexBuffer));
    }
}

// Moves the arrays out of `mesh`, so the caller must not rely on them afterwards. A false return
// stops midway and keeps the streams handled so far, so the model is then only partly filled.
bool CorvaneModel::assign(Pmb2Mesh&& mesh, const KeyframeTimeline* timeline)
{
    name = std::move(mesh.name);
    materialIndex = mesh.materialIndex;
    vertexCount = mesh.vertexCount;
    triangleCount = mesh.triangleCount;
    indexType = mesh.indexType;
    indexData = std::move(mesh.indices);
    releaseIndexBuffer(indexBuffer);
    indexBuffer = makeIndexBuffer(indexData.data(), indexData.size());
    indexRange.set(indexBuffer.get(), 0, static_cast<std::uint32_t>(triangleCount), indexType);
    for (Pmb2Channel& channel : mesh.channels) {
        if (channel.slot < 0 || channel.slot >= streamSlots)
            continue;
        VertexStream& stream = streams[static_cast<std::size_t>(channel.slot)];
        if (!stream.init(static_cast<std::uint8_t>(channel.slot), channel.componentType,
                static_cast<std::uint8_t>(channel.components), static_cast<std::uint32_t>(vertexCount),
                channel.normalised)) {
            logMessage("CorvaneModel::assign - a channel of %s has a format no vertex stream holds", name.c_str());
            return false;
        }
        channelCodes[static_cast<std::size_t>(channel.slot)] = channel.code;
        // The keyframe count is set before allocate(), because the stream must have room for the
        // vertices of every keyframe.
        stream.setExternalData(static_cast<std::uint16_t>(channel.keyframeCount), timeline);
        // A channel without data keeps its format, code and timeline but stays out of the
        // geometry.
        if (channel.data.empty())
            continue;
        if (!stream.allocate())
            return false;
        if (vertexCount > 0)
            std::memcpy(stream.data(), channel.data.data(), channel.data.size());
        stream.setKeyframeMap(std::move(channel.keyframeIndex));
        geometry.addStream(&stream);
    }
    // Skin data has four bone indices and four weights per vertex. The weights are 16-bit values,
    // hence the byte count of twice their number.
    if (mesh.hasSkin) {
        VertexStream& bones = streams[16];
        VertexStream& weights = streams[15];
        const auto count = static_cast<std::uint32_t>(vertexCount);
        if (!bones.init(16, pmb2::typeUInt8, 4, count, false) || !weights.init(15, pmb2::typeUInt16, 4, count, true)
            || !bones.allocate() || !weights.allocate())
            return false;
        if (count > 0) {
            std::memcpy(bones.data(), mesh.skin.boneIndices.data(), mesh.skin.boneIndices.size());
            std::memcpy(weights.data(), mesh.skin.weights.data(), mesh.skin.weights.size() * 2);
        }
        geometry.addStream(&bones);
        geometry.addStream(&weights);
    }
    boundsCount = mesh.boundsCount;
    boundsIndex = std::move(mesh.boundsIndex);
    boundsSpheres = std::move(mesh.spheres);
    boundsMins = std::move(mesh.minimums);
    boundsMaxs = std::move(mesh.maximums);
    return true;
}

// A frame outside the table gives an all-zero sphere. The factor multiplies all four numbers, so
// centre and radius scale together.
std::array<float, 4> CorvaneModel::boundsSphere(std::int32_t storedFrame, float factor) const
{
    std::array<float, 4> sphere {};
    if (storedFrame < 0 || static_cast<std::size_t>(storedFrame) >= boundsIndex.size())
        return sphere;
    sphere = boundsSpheres[boundsIndex[static_cast<std::size_t>(storedFrame)]];
    for (float& v : sphere)
        v *= factor;
    return sphere;
}

std::array<float, 4> CorvaneModel::boundsSphereAt(float frame, float factor) const
{
    // Non-finite frames count as 0, and the float is limited before the cast because converting
    // one beyond the int32 range is undefined. The fraction is cut off and the result held to
    // 0..lastFrame: with lastFrame 5, 3.9 gives 3 and 7.2 gives 5. lastFrame must not be negative,
    // since the clamp needs ordered bounds.
    const auto f = std::clamp(
        static_cast<std::int32_t>(std::isfinite(frame) ? std::clamp(frame, -1.0e9f, 1.0e9f) : 0.0f), 0, lastFrame);
    const std::int32_t stored = frameToStored != nullptr && static_cast<std::size_t>(f) < frameToStored->size()
        ? (*frameToStored)[static_cast<std::size_t>(f)]
        : 0;
    return boundsSphere(stored, factor);
}

// Only the pointer is kept, so the table must outlive its use here.
void CorvaneModel::setFrameTable(std::int32_t last, const std::vector<std::uint16_t>* table)
{
    lastFrame = last;
    frameToStored = table;
}

void CorvaneModel::setLightmap(std::int32_t channel, const std::string& texture)
{
    // The new texture is retained before the old one is released, so setting the same name again
    // cannot drop its last reference.
    if (!texture.empty()) {
        if (TextureData* data = TextureData::getOrCreate(texture))
            data->retain();
    }
    if (!lightmapTexture.empty()) {
        if (TextureData* old = TextureData::find(lightmapTexture))
            old->release();
    }
    lightmapChannel = channel;
    lightmapTexture = texture;
}

void CorvaneModel::setFrameUsesBox(std::int32_t storedFrame, bool uses)
{
    // Sized on first use from the bounds table, so assign() has to run before; frames outside that
    // table are ignored.
    if (frameUsesBox.empty())
        frameUsesBox.assign(boundsIndex.size(), 0);
    if (storedFrame >= 0 && static_cast<std::size_t>(storedFrame) < frameUsesBox.size())
        frameUsesBox[static_cast<std::size_t>(storedFrame)] = uses ? 1 : 0;
}

std::uint32_t CorvaneModel::indexAt(std::size_t i) const
{
    // Types other than 8-bit are read as two bytes, low byte first: 0x34, 0x12 gives 0x1234.
    if (indexType == pmb2::indexUInt8)
        return indexData[i];
    return std::uint32_t(indexData[2 * i]) | std::uint32_t(indexData[2 * i + 1]) << 8;
}

bool CorvaneModel::hasGeometryData() const
{
    // False once an upload has released the positions' CPU data, even though the indices are still
    // held.
    return streams[0].data() != nullptr && !indexData.empty();
}

bool CorvaneModel::hasShadowData(std::int32_t level) const
{
    if (level == 1)
        return shadowPositions != nullptr && !triangleNeighbours.empty() && !faceNormals.empty();
    return shadowPositions != nullptr;
}

bool CorvaneModel::canBuildShadowData(std::int32_t level) const
{
    // The edge data is derived from the shadow mesh alone, so the original geometry is no longer
    // needed once that exists.
    if (level == 1 && shadowPositions != nullptr)
        return true;
    return hasGeometryData();
}

void CorvaneModel::ensureShadowMesh()
{
    if (shadowPositions == nullptr && hasGeometryData())
        buildShadowMesh(streams[0], indexData);
}

void CorvaneModel::ensureShadowData(std::int32_t level)
{
    if (hasShadowData(level))
        return;
    // Without geometry the collection fetches the shadow source from its file, once: the
    // collection's own shadow build comes back here, so it is not asked again.
    if (!canBuildShadowData(level) && collection != nullptr)
        collection->loadShadowSource();
    if (!canBuildShadowData(level))
        return;
    ensureShadowMesh();
    if (level == 1)
        buildShadowEdges();
}

void CorvaneModel::ensureShadowSource()
{
    if (hasGeometryData())
        ensureShadowMesh();
    else if (collection != nullptr)
        collection->loadShadowSource();
}

// Welds vertices that share a position in keyframe 0, copies the welded positions for all
// keyframes, then re-indexes the triangles and drops those without area. shadowPositions is set
// near the end, and once it is set later calls do nothing until releaseShadowMesh().
void CorvaneModel::buildShadowMesh(const VertexStream& positions, const std::vector<std::uint8_t>& indices)
{
    if (shadowPositions != nullptr)
        return;
    if (positions.type() != pmb2::typeInt16 || positions.components() != 3 || positions.data() == nullptr) {
        logMessage("CorvaneModel::buildShadowMesh - %s has no 16-bit positions; it casts no shadow", name.c_str());
        return;
    }
    const std::size_t vertices = positions.count();
    std::vector<std::int32_t> mergedOf(vertices, 0);
    std::vector<std::uint32_t> sourceOf;
    std::unordered_map<std::uint64_t, std::int32_t> merged;
    for (std::size_t v = 0; v < vertices; ++v) {
        const auto p = int16Triple(positions, 0, v);
        // Each coordinate goes through uint16 first, so a negative one cannot spread its sign bits
        // over the others: (1, -1, 0) gives 0xFFFF0001.
        const std::uint64_t key = std::uint64_t(std::uint16_t(p[0])) | std::uint64_t(std::uint16_t(p[1])) << 16
            | std::uint64_t(std::uint16_t(p[2])) << 32;
        // New positions are numbered in order of appearance. Vertices at A, B, A, C give mergedOf
        // 0, 1, 0, 2 and sourceOf 0, 1, 3.
        const auto [place, added] = merged.try_emplace(key, static_cast<std::int32_t>(sourceOf.size()));
        if (added)
            sourceOf.push_back(static_cast<std::uint32_t>(v));
        mergedOf[v] = place->second;
    }
    auto stream = std::make_unique<VertexStream>();
    stream->init(0, pmb2::typeInt16, 3, static_cast<std::uint32_t>(sourceOf.size()), false);
    stream->setExternalData(positions.keyframeCount(), positions.timeline());
    stream->setKeyframeMap(positions.keyframeMap());
    if (!stream->allocate())
        return;
    // Vertices welded in keyframe 0 follow the first of them in every later keyframe.
    for (std::size_t k = 0; k < positions.keyframeCount(); ++k) {
        for (std::size_t m = 0; m < sourceOf.size(); ++m) {
            const auto p = int16Triple(positions, k, sourceOf[m]);
            std::memcpy(stream->data() + (k * sourceOf.size() + m) * 6, p.data(), 6);
        }
    }
    shadowIndices.clear();
    const std::size_t triangles = std::min<std::size_t>(static_cast<std::size_t>(triangleCount),
        indices.size() / (3 * static_cast<std::size_t>(pmb2::componentSize(indexType))));
    for (std::size_t t = 0; t < triangles; ++t) {
        std::int32_t m[3];
        std::array<float, 3> corner[3];
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t v = indexAt(3 * t + static_cast<std::size_t>(c));
            m[c] = v < vertices ? mergedOf[v] : 0;
            const auto p = int16Triple(positions, 0, v < vertices ? v : 0);
            corner[c] = { float(p[0]), float(p[1]), float(p[2]) };
        }
        // Welding can fold two corners into one; such a triangle has no area and would have an
        // edge from a vertex to itself.
        if (m[0] == m[1] || m[1] == m[2] || m[0] == m[2])
            continue;
        const float ax = corner[1][0] - corner[0][0], ay = corner[1][1] - corner[0][1],
                    az = corner[1][2] - corner[0][2];
        const float bx = corner[2][0] - corner[0][0], by = corner[2][1] - corner[0][1],
                    bz = corner[2][2] - corner[0][2];
        const float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        if (cx * cx + cy * cy + cz * cz < degenerateCrossSquared)
            continue;
        for (int c = 0; c < 3; ++c)
            shadowIndices.push_back(static_cast<std::uint16_t>(m[c]));
    }
    shadowVertexCount = static_cast<std::int32_t>(sourceOf.size());
    shadowTriangleCount = static_cast<std::int32_t>(shadowIndices.size() / 3);
    shadowPositions = std::move(stream);
    shadowGeometry.addStream(shadowPositions.get());
    releaseIndexBuffer(shadowIndexBuffer);
    shadowIndexBuffer = makeIndexBuffer(shadowIndices.data(), shadowIndices.size() * 2);
    shadowIndexRange.set(
        shadowIndexBuffer.get(), 0, static_cast<std::uint32_t>(shadowTriangleCount), IndexRange::indexType16);
    setupShadowRenderStates();
}

// Makes one state per texture set, and at least one even without a collection. The diffuse texture
// is bound only when its alpha is discrete and its record is found; otherwise the state carries
// just the shadow shader.
void CorvaneModel::setupShadowRenderStates()
{
    const std::int32_t sets = collection != nullptr ? std::max(collection->getTextureSetCount(), 1) : 1;
    const CorvaneModelMaterial* material = collection != nullptr ? collection->materialAt(materialIndex) : nullptr;
    shadowRenderStates.clear();
    for (std::int32_t s = 0; s < sets; ++s) {
        auto state = std::make_unique<RenderState>();
        state->init();
        if (material != nullptr && material->maps[CorvaneModelMaterialMap::diffuse].present()) {
            const CorvaneModelMaterialMap& diffuse = material->maps[CorvaneModelMaterialMap::diffuse];
            const std::string& name = diffuse.mainTextureFor(s);
            TextureData* texture = name.empty() ? nullptr : TextureData::find(name);
            const bool discrete = diffuse.hasDiscreteAlphaVariant(name)
                || (texture != nullptr && texture->texture != nullptr && texture->texture->discreteAlpha);
            if (discrete && texture != nullptr) {
                state->setTexture(TextureSlot::DIFFUSE, texture->texture);
                state->setTextureEnabled(true);
            }
        }
        state->setCustomShader(shadowBuiltinShader, 0);
        shadowRenderStates.push_back(std::move(state));
    }
}

// Needs the shadow mesh and does nothing without it. Normals are made for every keyframe, while
// the neighbours are found once, because all keyframes share the same indices.
void CorvaneModel::buildShadowEdges()
{
    if (hasShadowData(1) || shadowPositions == nullptr)
        return;
    const auto triangles = static_cast<std::size_t>(shadowTriangleCount);
    const std::size_t keyframes = shadowPositions->keyframeCount();
    faceNormals.assign(3 * triangles * keyframes, 0);
    for (std::size_t k = 0; k < keyframes; ++k) {
        for (std::size_t t = 0; t < triangles; ++t) {
            const auto a = int16Triple(*shadowPositions, k, shadowIndices[3 * t]);
            const auto b = int16Triple(*shadowPositions, k, shadowIndices[3 * t + 1]);
            const auto c = int16Triple(*shadowPositions, k, shadowIndices[3 * t + 2]);
            const float ux = float(b[0] - a[0]), uy = float(b[1] - a[1]), uz = float(b[2] - a[2]);
            const float vx = float(c[0] - a[0]), vy = float(c[1] - a[1]), vz = float(c[2] - a[2]);
            const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const float squared = nx * nx + ny * ny + nz * nz;
            // Laid out by keyframe, then triangle, three bytes each: with 10 triangles, keyframe
            // 2, triangle 3 starts at 3 * 23 = 69.
            std::int8_t* out = &faceNormals[3 * (k * triangles + t)];
            // The shadow mesh dropped flat triangles by keyframe 0 only, so one can still collapse
            // in a later keyframe and have no direction to normalise.
            if (squared < degenerateCrossSquared) {
                std::memcpy(out, flatNormal, 3);
                continue;
            }
            const float length = std::sqrt(squared);
            out[0] = pmb2::directionByte(nx / length);
            out[1] = pmb2::directionByte(ny / length);
            out[2] = pmb2::directionByte(nz / length);
        }
    }
    findTriangleNeighbours(triangleNeighbours, shadowIndices);
}

// Entry 3 * t + e is the triangle across edge e of triangle t, which runs from corner e to the
// next, or -1 for an open edge. Indices 0, 1, 2, 2, 1, 3 share the edge 1-2 and give -1, 1, -1, 0,
// -1, -1. When more than two triangles share an edge they are paired off in order, and an odd one
// out stays -1.
void CorvaneModel::findTriangleNeighbours(
    std::vector<std::int32_t>& neighbours, const std::vector<std::uint16_t>& indices)
{
    const std::size_t triangles = indices.size() / 3;
    neighbours.assign(3 * triangles, -1);
    auto keyOf = [&](std::size_t t, std::size_t e) {
        const std::uint32_t a = indices[3 * t + e];
        const std::uint32_t b = indices[3 * t + (e + 1) % 3];
        // The smaller index goes in the high half, so both directions match: 5 to 2 and 2 to 5
        // give 0x00020005.
        return a < b ? a << 16 | b : b << 16 | a;
    };
    // Sort the edge occurrences by edge: each item holds the edge key above its occurrence
    // number, and a stable radix sort over the four key bytes keeps the occurrences of one
    // edge in triangle and edge order. The distinct edges are then numbered along the list.
    const std::size_t n = 3 * triangles;
    std::vector<std::uint64_t> items(n);
    std::vector<std::uint64_t> sorted(n);
    for (std::size_t o = 0; o < n; ++o)
        items[o] = std::uint64_t(keyOf(o / 3, o % 3)) << 32 | o;
    constexpr std::uint32_t radixBits = 8;
    constexpr std::uint32_t buckets = 1u << radixBits;
    constexpr std::uint32_t passes = 32 / radixBits;
    // The four byte histograms in one walk, then one scatter per byte.
    std::array<std::array<std::uint32_t, buckets>, passes> start {};
    for (std::uint64_t item : items) {
        for (std::uint32_t p = 0; p < passes; ++p)
            ++start[p][(item >> (32 + radixBits * p)) & (buckets - 1)];
    }
    for (std::uint32_t p = 0; p < passes; ++p) {
        // Turns the counts into start positions: 2, 0, 3 becomes 0, 2, 2.
        std::uint32_t total = 0;
        for (std::uint32_t& count : start[p]) {
            const std::uint32_t here = count;
            count = total;
            total += here;
        }
        const std::uint32_t shift = 32 + radixBits * p;
        // Walking the items in their current order is what keeps the sort stable; the next pass
        // and the search below rely on it.
        for (std::uint64_t item : items)
            sorted[start[p][(item >> shift) & (buckets - 1)]++] = item;
        items.swap(sorted);
    }
    sorted = std::vector<std::uint64_t>();
    std::vector<std::uint32_t> edgeOf(n);
    std::vector<std::uint32_t> first;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || (items[i] >> 32) != (items[i - 1] >> 32))
            first.push_back(static_cast<std::uint32_t>(i));
        // The cast drops the edge key and leaves the occurrence number 3 * t + e.
        edgeOf[static_cast<std::uint32_t>(items[i])] = static_cast<std::uint32_t>(first.size() - 1);
    }
    // An end mark, so first[id + 1] is valid for the last edge too.
    first.push_back(static_cast<std::uint32_t>(n));
    // Triangle by triangle, as the pairwise search goes: each edge still open takes the first
    // later triangle with that edge, and that triangle's matching edge is set back to it.
    for (std::size_t i = 0; i + 1 < triangles; ++i) {
        for (std::size_t e = 0; e < 3; ++e) {
            if (neighbours[3 * i + e] >= 0)
                continue;
            const std::uint32_t id = edgeOf[3 * i + e];
            const auto begin = items.begin() + first[id];
            const auto end = items.begin() + first[id + 1];
            // The items of one edge share their key: the first beyond this triangle's last
            // occurrence is the first later triangle's.
            const std::uint64_t last = (*begin & ~std::uint64_t(0xFFFFFFFFu)) | (3 * i + 2);
            // The run of one edge also ascends by occurrence, so a binary search works. For
            // indices 0, 1, 2, 2, 1, 3, triangle 0 has a limit of 2 and its edge 1-2 lands on
            // occurrence 3, which is triangle 1, edge 0.
            const auto later = std::upper_bound(begin, end, last);
            if (later == end)
                continue;
            const auto occurrence = static_cast<std::uint32_t>(*later);
            neighbours[3 * i + e] = static_cast<std::int32_t>(occurrence / 3);
            neighbours[occurrence] = static_cast<std::int32_t>(i);
        }
    }
}

void CorvaneModel::releaseShadowMesh()
{
    // The geometry was given the stream's address, so the stream is taken out before it is
    // destroyed.
    if (shadowPositions != nullptr)
        shadowGeometry.removeStream(shadowPositions.get());
    shadowPositions.reset();
    shadowVertexCount = 0;
    shadowTriangleCount = 0;
    shadowIndices.clear();
    releaseIndexBuffer(shadowIndexBuffer);
    triangleNeighbours.clear();
    faceNormals.clear();
    shadowRenderStates.clear();
}

namespace {

// Needs at least two keyframes, a timeline and a keyframe map. The upload skips such streams, so
// their data stays on the CPU side.
bool animated(const VertexStream& stream)
{
    return stream.keyframeCount() >= 2 && stream.timeline() != nullptr && !stream.keyframeMap().empty();
}

// Writes the stream's elements at the padded element size.
void copyPadded(const VertexStream& stream, std::uint8_t* out)
{
    // One keyframe's worth of elements: a stream with several keyframes but no timeline
    // contributes just its first.
    const std::size_t count = stream.count();
    if (stream.elementSize() == stream.paddedElementSize()) {
        std::memcpy(out, stream.data(), count * stream.elementSize());
        return;
    }
    const std::uint8_t type = stream.type();
    if (stream.components() == 3 && (type == pmb2::typeInt16 || type == pmb2::typeUInt16)) {
        expandInt16Vec3(
            reinterpret_cast<const std::int16_t*>(stream.data()), reinterpret_cast<std::int16_t*>(out), count);
        return;
    }
    if (stream.components() == 3 && (type == pmb2::typeInt8 || type == pmb2::typeUInt8)) {
        expandInt8Vec3(reinterpret_cast<const std::int8_t*>(stream.data()), reinterpret_cast<std::int8_t*>(out), count);
        return;
    }
    // Other short elements sit at the start of their padded place, the rest zero.
    std::memset(out, 0, count * stream.paddedElementSize());
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(
            out + i * stream.paddedElementSize(), stream.data() + i * stream.elementSize(), stream.elementSize());
}

} // namespace

// Packs the eligible streams one after another into a new static buffer, with the graphics lock
// held throughout. The flags are set first, so `uploaded` says that an upload was asked for, not
// that a vertex buffer exists.
void CorvaneModel::uploadVertexBuffers(bool keepCpu)
{
    const GraphicsLock lock;
    uploaded = true;
    keepCpuData = keepCpu;
    if (indexBuffer != nullptr)
        indexBuffer->freeCpuAfterUpload = !keepCpu;
    std::vector<VertexStream*> eligible;
    std::size_t total = 0;
    for (VertexStream& stream : streams) {
        // A nonzero buffer id means an earlier upload already placed the stream, so it is not
        // copied again.
        if (stream.data() == nullptr || stream.bufferId() != 0 || animated(stream))
            continue;
        eligible.push_back(&stream);
        total += std::size_t(stream.count()) * stream.paddedElementSize();
    }
    GraphicsFactory* factory = getGraphicsFactory();
    // map() takes a signed 32-bit size, so a larger total is refused rather than cut down by the
    // cast.
    if (total == 0 || factory == nullptr || total > static_cast<std::size_t>(INT32_MAX))
        return;
    std::unique_ptr<CvBuffer> buffer = factory->createBuffer(BUFFER_USAGE_STATIC);
    auto* mapped
        = buffer != nullptr ? static_cast<std::uint8_t*>(buffer->map(static_cast<std::int32_t>(total))) : nullptr;
    if (mapped == nullptr) {
        logMessage("CorvaneModel::uploadVertexBuffers - the vertex buffer of %s could not be mapped", name.c_str());
        return;
    }
    std::size_t offset = 0;
    for (VertexStream* stream : eligible) {
        copyPadded(*stream, mapped + offset);
        stream->setBuffer(buffer.get(), offset);
        offset += std::size_t(stream->count()) * stream->paddedElementSize();
        if (!keepCpu)
            stream->releaseData();
    }
    buffer->unmap();
    renderStates.markUploaded(!keepCpu, collection != nullptr && !collection->bones.empty());
    if (vertexBuffer != nullptr) {
        if (IGraphics* graphics = getGraphics())
            graphics->releaseVertexBuffer(std::move(vertexBuffer));
    }
    vertexBuffer = std::move(buffer);
}

std::size_t CorvaneModel::renderMemorySize() const
{
    // Two bytes per stored frame, counted for each stream that has data or a buffer: 30 stored
    // frames add 60 bytes per stream. Buffer-only streams add just this, as their vertices are in
    // the vertex buffer's size.
    const std::size_t table = 2 * std::size_t(collection != nullptr ? collection->storedFrameCount : 1);
    std::size_t bytes
        = (vertexBuffer != nullptr ? static_cast<std::size_t>(std::max(vertexBuffer->size, 0)) : 0) + indexData.size();
    for (const VertexStream& stream : streams) {
        if (stream.data() != nullptr)
            bytes += std::size_t(stream.count()) * stream.elementSize() * stream.keyframeCount() + table;
        else if (stream.bufferId() != 0)
            bytes += table;
    }
    return bytes;
}

// Counts what is held besides the render data: 2 bytes per shadow index, 4 per neighbour, 1 per
// normal component, and a bounds record for each keyframe of slot 0.
std::size_t CorvaneModel::auxMemorySize() const
{
    std::size_t bytes = sizeof(*this);
    if (shadowPositions != nullptr)
        bytes += std::size_t(shadowVertexCount) * shadowPositions->elementSize() * shadowPositions->keyframeCount()
            + 2 * std::size_t(collection != nullptr ? collection->storedFrameCount : 1);
    bytes += shadowIndices.size() * 2 + faceNormals.size() + triangleNeighbours.size() * 4;
    bytes += std::size_t(pmb2::boundsRecordBytes) * streams[0].keyframeCount();
    return bytes;
}
