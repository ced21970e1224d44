/*
 * Builds a mesh on the CPU, draws it through one main render item and tests rays against it. Edits
 * go into vertex streams and an index list and set dirty flags; bounds, mapped texture
 * coordinates, face normals, neighbours and the index buffer's copy are rebuilt from these on
 * request or at draw time. A queued draw runs from render through updateRenderItem to
 * enqueueRenderItem, which calls prepareGeometry, refreshes stale data and submits the main item
 * before the shadow items. updateShadows sets how many shadow items exist, so it has to run before
 * the submit steps can find them.
 */
#include "engine/display/Primitive.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Triangle.h"
#include "engine/core/VertexKernels.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/display/NearerChildTouch.h"
#include "engine/display/ShadowCascadeSelection.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShadowVolumeBuilder.h"
#include "engine/graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int indicesPerTriangle = 3;
constexpr std::uint8_t dynamicIndexUsage = 1;
constexpr float largestFloat = std::numeric_limits<float>::max();
constexpr float byteScale = 255.0f;
constexpr std::array<float, 4> opaqueWhite { 255.0f, 255.0f, 255.0f, 1.0f };
constexpr std::uint32_t indexBytes = sizeof(std::uint16_t);

// Stored bytes of a missing normal (straight along z) and of a missing tangent or bitangent.
constexpr std::array<std::int8_t, 3> missingNormal { 0, 0, 127 };
constexpr std::array<std::int8_t, 3> missingTangent { 0, 0, 0 };

// A missing vector is stored as its fixed bytes, not packed: packing 0 would give -1.
void appendPacked(VertexStream& stream, const Vector3* value, const std::array<std::int8_t, 3>& missing)
{
    std::array<std::int8_t, 3> bytes = missing;
    if (value != nullptr) {
        bytes = { Primitive::packNormalComponent(value->x), Primitive::packNormalComponent(value->y),
            Primitive::packNormalComponent(value->z) };
    }
    // The stream takes unsigned bytes; the casts keep the signed bit pattern, so -128 is stored as
    // 128 and -1 as 255.
    stream.append3b(
        static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]), static_cast<std::uint8_t>(bytes[2]));
}

float lengthOf(const Vector3& v)
{
    return std::sqrt(dot(v, v));
}

} // namespace

std::int8_t Primitive::packNormalComponent(float value)
{
    // A value of 1 gives 254 / 2 = 127, -1 gives -256 / 2 = -128, and 0 gives floor(-0.5) = -1.
    // The clamp matters for components outside -1..1, which would not fit the signed byte.
    const float packed = std::floor((byteScale * value - 1.0f) / 2.0f);
    return static_cast<std::int8_t>(std::clamp(packed, -128.0f, 127.0f));
}

Primitive::Primitive()
{
    className = "Primitive";
    RenderItem* item = addRenderItem();
    // The item keeps the address of range_, so readyIndexRange can later change what is drawn by
    // writing the member alone. That address is also why a primitive cannot be copied.
    item->setGeometry(1, nullptr, &range_, nullptr, false, 0);
    item->state.setLightingEnabled(true);
    positions.init(positionKind, VERTEX_FLOAT, 3, 0, false);
    normals.init(normalKind, VERTEX_INT8, 3, 0, true);
    tangents.init(tangentKind, VERTEX_INT8, 3, 0, true);
    bitangents.init(bitangentKind, VERTEX_INT8, 3, 0, true);
    texCoords.init(texCoordKind, VERTEX_FLOAT, 2, 0, false);
    // Source coordinates over the unit square. They share the kind of texCoords but are not added
    // to the geometry below: updateTexCoords maps them into texCoords, and that is the stream
    // drawn.
    unitTexCoords.init(texCoordKind, VERTEX_FLOAT, 2, 0, false);
    Geometry* geometry = item->geometry.get();
    for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords })
        geometry->addStream(stream);
    setDepthTestEnabled(true);
    if (IGraphics* graphics = getGraphics()) {
        updateSpecular(graphics->specularFactor);
        setGlossFactors(graphics->glossMultiply, graphics->glossAdd);
    }
}

Primitive::~Primitive()
{
    // A virtual call inside a destructor runs this class's own version, so an override in a
    // derived shape is not reached here.
    clearGeometry();
    // The streams are members and die before the item's geometry: unlink them first.
    if (RenderItem* item = mainRenderItem(); item != nullptr && item->geometry.get() != nullptr) {
        for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords })
            item->geometry.get()->removeStream(stream);
    }
}

// ---- Geometry editing ----

void Primitive::updateDrawable()
{
    // Both are needed: indices without positions, or positions without indices, leave nothing to
    // draw. enqueueRenderItem tests this flag before it submits.
    if (triangleCount() > 0 && positions.count() > 0)
        flags |= ObjectFlag::drawable;
    else
        flags &= ~ObjectFlag::drawable;
}

// Common tail of each index edit. It marks everything derived from the index list as stale and
// raises the capacity to the new triangle count, so the buffer reserved in uploadIndices always
// has room for the whole list.
void Primitive::indicesChanged()
{
    indicesUploaded_ = false;
    neighboursDirty = true;
    faceNormalsDirty = true;
    const std::int32_t triangles = triangleCount();
    // Capacity grows but does not shrink when triangles are removed; clearGeometry is what sets it
    // back to 0.
    triangleCapacity_ = std::max(triangleCapacity_, triangles);
    updateDrawable();
}

void Primitive::addTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    // The swap turns the winding round: addTriangle(0, 1, 2) stores 0, 2, 1, while addQuad(0, 1,
    // 2, 3) stores 0, 1, 2, 0, 2, 3. Corners given in the same order therefore get opposite face
    // normals from the two methods.
    indices_.insert(indices_.end(), { a, c, b });
    indicesChanged();
}

void Primitive::addQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    indices_.insert(indices_.end(), { a, b, c, a, c, d });
    indicesChanged();
}

void Primitive::removeTriangle(std::int32_t index)
{
    if (index < 0 || index >= triangleCount())
        return;
    // Later triangles move down by one, so indices a caller holds past this one change.
    const auto at = indices_.begin() + static_cast<std::ptrdiff_t>(index) * indicesPerTriangle;
    indices_.erase(at, at + indicesPerTriangle);
    indicesChanged();
}

void Primitive::removeQuad(std::int32_t index)
{
    // The index counts triangles, not quads: the second of two quads starts at index 2. Two
    // triangles must exist from there on, so with four triangles the last accepted index is 2.
    if (index < 0 || index >= triangleCount() - 1)
        return;
    const auto at = indices_.begin() + static_cast<std::ptrdiff_t>(index) * indicesPerTriangle;
    indices_.erase(at, at + 2 * indicesPerTriangle);
    indicesChanged();
}

void Primitive::addVertex(const Vector3& position, const Vector3* normal, const Vector3* tangent,
    const Vector3* bitangent, const std::array<float, 2>* texCoord, const std::array<float, 4>* colour)
{
    positions.append3f(position.x, position.y, position.z);
    boundsDirty = true;
    // Missing vectors still append their fixed bytes, which keeps entry i of these streams on the
    // same vertex as position i.
    appendPacked(normals, normal, missingNormal);
    appendPacked(tangents, tangent, missingTangent);
    appendPacked(bitangents, bitangent, missingTangent);
    if (coloursOn) {
        if (colours == nullptr) {
            colours = std::make_unique<VertexStream>();
            colours->init(colourKind, VERTEX_UINT8, 4, 0, true);
        }
        // Red, green and blue are cast as they are and must already lie in 0..255; only alpha is
        // scaled, so 0.5 becomes 127.5 and is stored as 127. There is no clamp.
        const std::array<float, 4> c = colour != nullptr ? *colour : opaqueWhite;
        colours->append4b(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
            static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3] * byteScale));
    }
    if (texCoordsOn) {
        const std::array<float, 2> uv = texCoord != nullptr ? *texCoord : std::array<float, 2> {};
        // Only the unit coordinates are appended; the drawn ones follow when updateTexCoords next
        // runs.
        unitTexCoords.append2f(uv[0], uv[1]);
        texCoordsDirty = true;
    }
    // A triangle may be added before its vertices. uploadIndices skips it while a corner is
    // missing, so a new vertex can make it drawable and the copy has to be made again.
    indicesUploaded_ = false;
    updateDrawable();
}

void Primitive::removeVertices(std::int32_t first, std::int32_t count)
{
    if (first < 0 || count <= 0 || first >= vertexCount())
        return;
    // The run is cut at the end of the positions: with 10 vertices, first 8 and count 5, two are
    // removed.
    const auto run = static_cast<std::uint32_t>(std::min(count, vertexCount() - first));
    const auto from = static_cast<std::uint32_t>(first);
    // Each stream is cut against its own count, because the texture coordinate streams can be
    // shorter than the positions: nothing is added while texCoordsOn is false, and texCoords lags
    // until it is rebuilt.
    for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords, &unitTexCoords }) {
        if (stream->count() > from)
            stream->removeRange(from, std::min(run, stream->count() - from));
    }
    if (colours != nullptr && colours->count() > from)
        colours->removeRange(from, std::min(run, colours->count() - from));
    boundsDirty = true;
    texCoordsDirty = true;
    // The stored indices are not renumbered. They are copied again because some may now point past
    // the last vertex and have to be left out.
    indicesUploaded_ = false;
    updateDrawable();
}

void Primitive::clearGeometry()
{
    if (indexBuffer_ != nullptr) {
        // Ownership of the buffer passes to the graphics object when there is one; otherwise the
        // reset below destroys it here. uploadIndices creates a new buffer at the next draw.
        if (IGraphics* graphics = getGraphics())
            graphics->releaseIndexBuffer(std::move(indexBuffer_));
        indexBuffer_.reset();
    }
    indices_.clear();
    indicesUploaded_ = false;
    triangleCapacity_ = 0;
    for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords, &unitTexCoords })
        stream->clearCount();
    if (colours != nullptr)
        colours->clearCount();
    neighbours_.clear();
    faceNormals_.clear();
    neighboursDirty = true;
    faceNormalsDirty = true;
    updateDrawable();
}

// With reset the mesh is emptied but the index buffer and the capacity reached so far are kept,
// unlike clearGeometry, which gives up both. This suits a shape that refills itself at a similar
// size.
void Primitive::reserveGeometry(std::int32_t triangles, std::int32_t vertices, bool reset)
{
    if (reset) {
        indices_.clear();
        for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords, &unitTexCoords })
            stream->clearCount();
        if (colours != nullptr)
            colours->clearCount();
        indicesUploaded_ = false;
    }
    // Negative requests count as 0, since the casts to unsigned sizes below would turn them into
    // huge ones.
    triangles = std::max(triangles, 0);
    vertices = std::max(vertices, 0);
    indices_.reserve(static_cast<std::size_t>(triangles) * indicesPerTriangle);
    triangleCapacity_ = std::max(triangleCapacity_, triangles);
    // texCoords is left out because updateTexCoords reserves it to the exact count itself.
    for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &unitTexCoords })
        stream->reserve(static_cast<std::uint32_t>(vertices));
}

void Primitive::touchStreams()
{
    for (VertexStream* stream : { &positions, &normals, &tangents, &bitangents, &texCoords })
        stream->touch();
}

void Primitive::setFillMode(std::int32_t mode)
{
    fillMode = mode;
    RenderItem* item = mainRenderItem();
    // The field keeps the value as requested, while the render state gets 0 for anything but 1 and
    // 2; the initial -1 would thus reach it as 0.
    if (item != nullptr)
        item->state.setFillMode(mode == 1 || mode == 2 ? mode : 0);
}

void Primitive::updateTexCoords()
{
    // Rebuilds the whole drawn stream from the unit coordinates instead of adjusting it in place,
    // so repeated region changes do not build up on one another.
    const std::uint32_t count = unitTexCoords.count();
    texCoords.clearCount();
    texCoords.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::array<float, 2> uv = vertexUnitTexCoord(static_cast<std::int32_t>(i));
        // Scale first, then offset: a unit u of 0.5 with a region size of 0.25 and an offset of
        // 0.5 gives 0.625.
        texCoords.append2f(uv[0] * texCoordSize[0] + texCoordU, uv[1] * texCoordSize[1] + texCoordV);
    }
    texCoordsDirty = false;
}

// ---- Bounds, normals and neighbours ----

void Primitive::setBounds(const Vector3& low, const Vector3& high)
{
    boundsMin = low;
    boundsMax = high;
    setWidth(high.x - low.x);
    setHeight(high.y - low.y);
    extentDepth = high.z - low.z;
}

void Primitive::computeBounds()
{
    // The limits start inverted so that the first vertex replaces both of them.
    Vector3 low { largestFloat, largestFloat, largestFloat };
    Vector3 high { -largestFloat, -largestFloat, -largestFloat };
    for (std::int32_t i = 0; i < vertexCount(); ++i) {
        const Vector3 p = vertexPosition(i);
        low = { std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z) };
        high = { std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z) };
    }
    // Without vertices the inverted limits would remain and give a huge negative extent, so the
    // box collapses to the origin.
    if (vertexCount() == 0)
        low = high = Vector3 {};
    setBounds(low, high);
}

void Primitive::computeBoundingSphere()
{
    // The centre comes from the box, so the box must be current first; ensureBounds keeps that
    // order. The sphere encloses every vertex but need not be the smallest that does.
    boundingCentre = (boundsMin + boundsMax) * 0.5f;
    // The floor on the squared radius keeps the radius at about 0.032 or more, even for a single
    // point or an empty mesh.
    float largest = minimumRadiusSquared;
    for (std::int32_t i = 0; i < vertexCount(); ++i) {
        const Vector3 d = vertexPosition(i) - boundingCentre;
        largest = std::max(largest, dot(d, d));
    }
    boundingRadius = std::sqrt(largest);
}

void Primitive::ensureBounds()
{
    // Callers that read the box or the sphere go through here; a run of vertex edits then costs
    // one pass over the positions instead of one per edit.
    if (!boundsDirty)
        return;
    computeBounds();
    computeBoundingSphere();
    boundsDirty = false;
}

void Primitive::updateTriangleNeighbours()
{
    if (!neighboursDirty)
        return;
    neighboursDirty = false;
    // One entry per stored index, so three per triangle, each starting at -1 before the kernel
    // fills them in.
    neighbours_.assign(indices_.size(), -1);
    if (!indices_.empty())
        computeTriangleNeighbours(neighbours_.data(), static_cast<std::size_t>(triangleCount()), indices_.data());
}

void Primitive::updateFaceNormals()
{
    if (!faceNormalsDirty)
        return;
    faceNormalsDirty = false;
    // Three bytes per triangle, so triangle i has its normal at 3 * i. A triangle naming a vertex
    // that does not exist keeps zeros, which keeps the numbering aligned with indices_.
    faceNormals_.assign(indices_.size(), 0);
    const std::int32_t vertices = vertexCount();
    for (std::size_t t = 0; t + 2 < indices_.size(); t += indicesPerTriangle) {
        if (indices_[t] >= vertices || indices_[t + 1] >= vertices || indices_[t + 2] >= vertices)
            continue;
        const Vector3 p0 = vertexPosition(indices_[t]);
        Vector3 n = cross(vertexPosition(indices_[t + 1]) - p0, vertexPosition(indices_[t + 2]) - p0);
        const float length = lengthOf(n);
        // A triangle without area has a zero cross product; dividing by its length would give NaN,
        // so it stays zero.
        if (length > 0.0f)
            n = n * (1.0f / length);
        // The cast drops the fraction towards zero where packNormalComponent rounds down: a
        // component of 0 gives -0.5 and is stored as 0 here, not as -1.
        faceNormals_[t] = static_cast<std::int8_t>((n.x * byteScale - 1.0f) * 0.5f);
        faceNormals_[t + 1] = static_cast<std::int8_t>((n.y * byteScale - 1.0f) * 0.5f);
        faceNormals_[t + 2] = static_cast<std::int8_t>((n.z * byteScale - 1.0f) * 0.5f);
    }
}

// ---- Vertex access ----

Vector3 Primitive::vertexPosition(std::int32_t index) const
{
    // An index out of range reads as the origin, so callers that must tell the two apart check the
    // range themselves, as updateFaceNormals does.
    if (index < 0 || index >= vertexCount())
        return {};
    float p[3];
    // Positions are read as three tightly packed floats, 12 bytes per vertex, matching the layout
    // set up in the constructor. The copy avoids reading floats through a byte pointer.
    std::memcpy(p, positions.data() + static_cast<std::size_t>(index) * sizeof(p), sizeof(p));
    return { p[0], p[1], p[2] };
}

void Primitive::setVertexPosition(std::int32_t index, const Vector3& position)
{
    if (index < 0 || index >= vertexCount())
        return;
    const float p[3] = { position.x, position.y, position.z };
    std::memcpy(positions.data() + static_cast<std::size_t>(index) * sizeof(p), p, sizeof(p));
}

std::array<std::int8_t, 3> Primitive::vertexNormal(std::int32_t index) const
{
    std::array<std::int8_t, 3> out {};
    if (index >= 0 && static_cast<std::uint32_t>(index) < normals.count())
        std::memcpy(out.data(), normals.data() + static_cast<std::size_t>(index) * normals.elementSize(), 3);
    return out;
}

std::array<float, 2> Primitive::vertexTexCoord(std::int32_t index) const
{
    std::array<float, 2> out {};
    // The range is that of the mapped stream, which stays empty until updateTexCoords has run;
    // until then each index reads as 0, 0.
    if (index >= 0 && static_cast<std::uint32_t>(index) < texCoords.count())
        std::memcpy(out.data(), texCoords.data() + static_cast<std::size_t>(index) * sizeof(out), sizeof(out));
    return out;
}

std::array<float, 2> Primitive::vertexUnitTexCoord(std::int32_t index) const
{
    std::array<float, 2> out {};
    if (index >= 0 && static_cast<std::uint32_t>(index) < unitTexCoords.count())
        std::memcpy(out.data(), unitTexCoords.data() + static_cast<std::size_t>(index) * sizeof(out), sizeof(out));
    return out;
}

// ---- Drawing ----

void Primitive::setImage(const std::string& name, float requestedWidth, float requestedHeight)
{
    DisplayObject::setImage(name, requestedWidth, requestedHeight);
    // The mapped coordinates depend on the image region, which a new image may change; they are
    // recomputed at the next queued draw.
    texCoordsDirty = true;
}

void Primitive::setImageRegion(float rx, float ry, float rw, float rh)
{
    DisplayObject::setImageRegion(rx, ry, rw, rh);
    texCoordsDirty = true;
}

void Primitive::onImageLoaded(TextureData* loaded)
{
    DisplayObject::onImageLoaded(loaded);
    RenderItem* item = mainRenderItem();
    // A texture still uploading its smaller levels already draws from the first one.
    if (loaded == nullptr || loaded != texture || item == nullptr || loaded->texture == nullptr
        || (!loaded->texture->isComplete() && loaded->texture->uploadedLevels() == 0))
        return;
    // The checks above also drop a texture that is not the one this primitive currently uses, so a
    // late load cannot replace a newer image.
    item->state.setTexture(TextureSlot::DIFFUSE, loaded->texture);
    item->state.setFeature(Feature::TEXTURE, true);
    texCoordsDirty = true;
}

void Primitive::onImageReleased(TextureData* released)
{
    DisplayObject::onImageReleased(released);
    if (RenderItem* item = mainRenderItem())
        item->state.setTexture(TextureSlot::DIFFUSE, nullptr);
}

bool Primitive::isOutsideView()
{
    // The sphere has to be current before it is handed to the camera. Without a camera nothing can
    // be culled and the primitive counts as visible.
    ensureBounds();
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return false;
    // The centre goes in local space together with the world matrix, but the radius is scaled
    // here.
    return camera->isSphereOutside(world.data(), boundingCentre.x, boundingCentre.y, boundingCentre.z,
        boundingRadius * combinedScale, fogDistance);
}

void Primitive::render()
{
    lastRenderedFrame = currentDisplayFrame();
    RenderItem* item = mainRenderItem();
    if (item == nullptr)
        return;
    // In a 2D layer the depth-tested primitive starts a new run of the ordered queue: it is
    // not batched with the items before it, and the stencil and masks are cleared first.
    if ((flags & ObjectFlag::inLayer3D) == 0 && layerTracked && item->state.queue != nullptr)
        item->state.queue->beginSequence();
    // State comes before queueing: colour and lights are set on the item, and only then is it
    // submitted.
    updateRenderItem(item);
    enqueueRenderItem(item);
}

bool Primitive::updateRenderItem(RenderItem* item)
{
    ensureBounds();
    const std::int32_t rgb = (static_cast<std::int32_t>(color[0]) << 16) | (static_cast<std::int32_t>(color[1]) << 8)
        | static_cast<std::int32_t>(color[2]);
    // Packed as red, green, blue, alpha from the top byte down: 255, 128, 0 with an alpha byte of
    // 255 gives 0xFF8000FF. The shift is done unsigned because red reaches the sign bit.
    item->state.setColor(static_cast<std::int32_t>((static_cast<std::uint32_t>(rgb) << 8) | combinedAlphaByte));
    if (item->state.feature(Feature::LIGHTING)) {
        // The lights that reach the bounding sphere in world space.
        const Vector3& c = boundingCentre;
        // The matrix is stored by columns, with the translation in elements 12 to 14.
        const Vector3 centre { world[0] * c.x + world[4] * c.y + world[8] * c.z + world[12],
            world[1] * c.x + world[5] * c.y + world[9] * c.z + world[13],
            world[2] * c.x + world[6] * c.y + world[10] * c.z + world[14] };
        applyLights(centre, boundingRadius * combinedScale, testLightReach, item->state);
    }
    return true;
}

// Triangles that name a vertex past the positions (removeVertices leaves them) stay stored
// but are not copied: drawing them would read past the vertex data.
void Primitive::uploadIndices()
{
    if (indexBuffer_ == nullptr) {
        if (GraphicsFactory* factory = getGraphicsFactory())
            indexBuffer_ = factory->createIndexBuffer(dynamicIndexUsage);
    }
    // Once copied, the list is not copied again until an edit clears indicesUploaded_, so an
    // unchanged mesh costs nothing here.
    if (indexBuffer_ == nullptr || indicesUploaded_)
        return;
    // Sized for the capacity, not the current count: 10 triangles take 10 * 3 * 2 = 60 bytes.
    // Skipped triangles only make the used part shorter.
    std::uint8_t* data = indexBuffer_->reserveCpuData(
        static_cast<std::uint32_t>(triangleCapacity_) * indicesPerTriangle * indexBytes, false, false);
    const std::int32_t vertices = vertexCount();
    constexpr std::size_t triangleBytes = indicesPerTriangle * indexBytes;
    drawnTriangles_ = 0;
    for (std::size_t t = 0; data != nullptr && t + 2 < indices_.size(); t += indicesPerTriangle) {
        if (indices_[t] >= vertices || indices_[t + 1] >= vertices || indices_[t + 2] >= vertices)
            continue;
        // Kept triangles are packed without gaps, so the write position follows drawnTriangles_
        // and not t.
        std::memcpy(data + static_cast<std::size_t>(drawnTriangles_) * triangleBytes, &indices_[t], triangleBytes);
        ++drawnTriangles_;
    }
    indexBuffer_->cpuDirty = true;
    indicesUploaded_ = true;
}

void Primitive::readyIndexRange()
{
    // The upload comes first because it may create the buffer and sets the triangle count the
    // range takes. The main item and the shadow items all point at this one range.
    uploadIndices();
    range_.set(indexBuffer_.get(), 0, drawnTriangles_, IndexRange::indexType16);
}

void Primitive::enqueueRenderItem(RenderItem* item)
{
    // A derived shape may build or change its mesh in this hook, so it runs before the drawable
    // flag, the texture coordinates and the indices are looked at.
    prepareGeometry();
    if ((flags & ObjectFlag::drawable) == 0 || item == nullptr)
        return;
    if (texCoordsDirty)
        updateTexCoords();
    readyIndexRange();
    item->batchLimit = vertexCount();
    // Blended items get a depth key from the sphere's centre so that they can be ordered; they
    // also cast nothing into the shadow map, as the last test shows.
    if ((item->state.classFlags & ClassFlag::BLENDING) != 0)
        item->sortKey = computeSortDepth(boundingCentre.x, boundingCentre.y, boundingCentre.z, 1.0f);
    item->submit(-1, layer);
    submitVolumetricReceiver();
    if ((item->state.classFlags & ClassFlag::BLENDING) == 0)
        submitShadowMapCasters();
}

// With shadow maps a casting primitive lays its depth into the shadow map from the main light:
// one caster item per shadow view, into the opaque or the alpha-tested caster queue.
void Primitive::submitShadowMapCasters()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || graphics->shadowMode != mappedShadowMode || !castsShadows
        || (flags & ObjectFlag::inLayer3D) == 0 || Light::findMainLight() == nullptr)
        return;
    for (const std::unique_ptr<RenderItem>& caster : shadowItems_) {
        // The same items serve as casters here and as the receiver in submitVolumetricReceiver, so
        // each path sets this state anew before it queues them.
        caster->state.setShadowVolumeCaster(true);
        const bool alphaTested = (caster->state.classFlags & ClassFlag::DISCRETE_ALPHA) != 0;
        if (RenderQueueUnorderedBatch* queue
            = graphics->shadowMapQueue(alphaTested ? IGraphics::alphaTestedCasterQueue : IGraphics::opaqueCasterQueue))
            queue->addItem(caster.get());
    }
}

// With volumetric shadows a receiving primitive lays its depth into the volumetric pass, so
// that the volumes of the casters above it darken it (as a model's receiver items do).
void Primitive::submitVolumetricReceiver()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || graphics->shadowMode != volumetricShadowMode || !receivesShadows
        || (flags & ObjectFlag::inLayer3D) == 0 || shadowItems_.empty())
        return;
    RenderPassVolumetricShadows* pass = graphics->volumetricShadowsPass();
    RenderQueueUnorderedBatch* depth = pass != nullptr ? pass->depthQueue() : nullptr;
    if (depth == nullptr)
        return;
    // One item is enough, since updateShadows makes exactly one for a receiver in this mode.
    RenderItem& receiver = *shadowItems_.front();
    receiver.state.setShadowVolumeCaster(false);
    depth->addItem(&receiver);
}

void Primitive::renderImmediate()
{
    prepareGeometry();
    readyIndexRange();
    DisplayObject::renderImmediate();
}

void Primitive::releaseGraphicsResources()
{
    // Only the GPU side of the index buffer is released; the buffer object and the CPU index list
    // stay.
    DisplayObject::releaseGraphicsResources();
    if (indexBuffer_ != nullptr)
        indexBuffer_->releaseGpuBuffer();
}

std::int32_t Primitive::getShadowData()
{
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return 0;
    // The centre is read below, so pending vertex edits have to be taken in first.
    ensureBounds();
    const float local[4] = { boundingCentre.x, boundingCentre.y, boundingCentre.z, 1.0f };
    float centre[4] = {};
    transformVector4(centre, local, world.data());
    return selectShadowCascade(*camera, { centre[0], centre[1], centre[2] }, boundingRadius);
}

void Primitive::resizeShadowItems(std::size_t count)
{
    RenderItem* main = mainRenderItem();
    while (shadowItems_.size() > count)
        shadowItems_.pop_back();
    while (shadowItems_.size() < count && main != nullptr) {
        auto item = std::make_unique<RenderItem>();
        item->state.init();
        // Shadow items borrow the main item's geometry and range rather than copying them, so mesh
        // edits reach them without further work.
        item->setGeometry(1, main->geometry.get(), &range_, nullptr, false, 0);
        item->owner = this;
        item->sortKey = 0.0f;
        item->state.setCustomShader(shadowItemProgram, 0);
        // The layer index is read once, when the item is made; items that already exist are not
        // updated by this loop.
        item->state.setShaderType(layer != nullptr ? layer->layerIndex() : 0);
        shadowItems_.push_back(std::move(item));
    }
}

void Primitive::updateShadows()
{
    IGraphics* graphics = getGraphics();
    // Without a graphics object the mode is 0, so the branches below that use the pointer run only
    // when there is one.
    const std::int32_t mode = graphics != nullptr ? graphics->shadowMode : 0;
    const bool in3D = (flags & ObjectFlag::inLayer3D) != 0;
    RenderItem* main = mainRenderItem();
    std::size_t items = 0;
    if (main != nullptr) {
        CvTexture* shadowMap = nullptr;
        CvTexture* volumetric = nullptr;
        const bool receiving = in3D && receivesShadows && mode != 0;
        if (receiving && mode == volumetricShadowMode) {
            RenderPassVolumetricShadows* pass = graphics->volumetricShadowsPass();
            volumetric = pass != nullptr ? pass->shadowTexture() : nullptr;
            items = 1;
        } else if (receiving && mode == mappedShadowMode) {
            shadowMap = graphics->getShadowMapTexture();
        }
        // Written on every call, also when not receiving, so that null textures replace those left
        // from an earlier shadow mode or from time spent in a 3D layer.
        main->state.setReceivesShadows(receiving);
        main->state.setTexture(TextureSlot::SHADOW_MAP, shadowMap);
        main->state.setTexture(TextureSlot::SHADOW, volumetric);
    }
    const bool casting = in3D && castsShadows;
    if (casting && mode == volumetricShadowMode) {
        if (shadowVolumeRecord_ == nullptr)
            shadowVolumeRecord_ = std::make_unique<ShadowVolumeRecord>();
    } else {
        // The record exists only while the primitive casts in volumetric mode; leaving the mode or
        // the 3D layer frees it.
        shadowVolumeRecord_.reset();
    }
    if (casting && mode == mappedShadowMode)
        items = std::max<std::size_t>(items, shadowViewCount);
    // The result is 1 for a volumetric receiver or a shadow map caster and 0 otherwise, which
    // removes items no longer needed.
    resizeShadowItems(items);
}

// ---- Picking ----

float Primitive::intersectRayLocal(const Vector3& start, const Vector3& direction, Vector3* hitOut, bool precise)
{
    ensureBounds();
    Vector3 unit = direction;
    // With a unit direction the results are true local distances, comparable with
    // minimumHitDistance. A zero direction is passed on unchanged.
    if (const float length = lengthOf(direction); length > 0.0f)
        unit = direction * (1.0f / length);
    float distance = -1.0f;
    Vector3 point;
    if (precise) {
        int triangle = -1;
        distance = intersectRayTriangleList(0, static_cast<int>(indices_.size()), indices_.data(),
            reinterpret_cast<const float*>(positions.data()), vertexCount(), point, triangle, start, unit);
    } else {
        float t = -1.0f;
        if (intersectRayBox(&t, &point, boundsMin, boundsMax, start, unit))
            distance = t;
    }
    // A yes-or-no query accepts distance 0, while the query with a point below needs more than
    // 1e-4. A ray starting on the surface can therefore hit in the first form and miss in the
    // second.
    if (hitOut == nullptr)
        return distance >= 0.0f ? 1.0f : -1.0f;
    if (!(distance > minimumHitDistance))
        return -1.0f;
    *hitOut = point;
    return std::max(distance, minimumHitDistance);
}

float Primitive::intersectRay(
    const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive)
{
    // The start is transformed as a point and the direction as a vector, so the object's position
    // does not affect the direction.
    const Vector3 localStart = globalToLocal3D(true, start.x, start.y, start.z);
    const Vector3 localDirection = globalToLocalVector(direction.x, direction.y, direction.z);
    const bool precise = (rayFlags & RayFlag::precise) != 0;
    Vector3 local {};
    float answer = intersectRayLocal(localStart, localDirection, hitPoint != nullptr ? &local : nullptr, precise);
    if (hitPoint != nullptr && answer > 0.0f) {
        *hitPoint = localToGlobal3D(true, local.x, local.y, local.z);
        // The local distance does not allow for scale, so it is measured again between points in
        // layer space: 3 local units under a uniform scale of 2 become 6.
        answer = std::max(lengthOf(*hitPoint - start), minimumHitDistance);
    }
    // A hit on this object settles a yes-or-no query, so the children are skipped. When a point is
    // wanted they are still searched, because one may be nearer.
    if (!recursive || (hitPoint == nullptr && answer > 0.0f))
        return answer;
    return nearerChildHit(start, direction, hitPoint, rayFlags, answer);
}

float Primitive::hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py)
{
    if (layer == nullptr)
        return -1.0f;
    Vector3 point {};
    // Unless any hit will do, a point is passed only to get a real distance back instead of 1; the
    // point itself is not used. Flags of 0 mean the bounding box is tested, not the triangles.
    const float own = intersectRay(ray.start, ray.direction, anyHit ? nullptr : &point, 0, false);
    return nearerChildTouch(*this, own, 0, hit, ray, recursive, anyHit, px, py);
}

int Primitive::hitTest(InputEvent* record, bool recursive, float px, float py)
{
    if (layer == nullptr)
        return 0;
    const Ray ray = getPickRay(record, px, py);
    // Also a bounding box test, reduced to 1 or 0; with recursive set, a touch on a child counts
    // as well.
    return intersectRay(ray.start, ray.direction, nullptr, 0, recursive) > 0.0f ? 1 : 0;
}
