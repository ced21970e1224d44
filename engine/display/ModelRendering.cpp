// The model's per-frame work: per-mesh culling against the layer camera and queueing of the
// meshes in view.
#include "engine/core/BoxVolume.h"
#include "engine/core/Matrix4.h"
#include "engine/core/ViewRecord.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"

#include <cmath>

namespace {

// Cull-flags bit: a wholly culled model hides its subtree.
constexpr std::uint8_t cullHidesSubtree = 1;

// Whether the pixel rectangles [a0, a1] and [b0, b1] overlap on one axis (touching counts).
bool spansOverlap(float a0, float a1, float b0, float b1)
{
    return a0 <= b1 && b0 <= a1;
}

// The view volume bounded by the pixel rectangle `rect` (x, y, width, height; y up from the
// bottom, as the camera's pixel positions): its corners at the far distance (0 to 3), then at
// the near distance (4 to 7), in the corner order of view volumes. The rectangle is in the
// drawable's pixels, so it is placed on the camera's viewport in pixels too, not in the
// viewport's logical units.
void scissorVolume(const Camera& camera, const std::array<std::int16_t, 4>& rect, std::array<Vector3, 8>& out)
{
    const std::array<Vector3, 3> axes = const_cast<Camera&>(camera).getAxes();
    const Vector3& forward = axes[0];
    const Vector3& up = axes[1];
    const Vector3& right = axes[2];
    const Vector3 eye = camera.getPosition();
    const std::array<float, 16>& projection = camera.getProjectionMatrix();
    const std::array<float, 4> viewport = camera.pixelViewport();
    const float width = viewport[2];
    const float height = viewport[3];
    const float spreadX = projection[0] != 0.0f ? 1.0f / projection[0] : 0.0f;
    const float spreadY = projection[5] != 0.0f ? 1.0f / projection[5] : 0.0f;
    const float xs[2]
        = { static_cast<float>(rect[0]) - viewport[0], static_cast<float>(rect[0] + rect[2]) - viewport[0] };
    const float ys[2]
        = { static_cast<float>(rect[1]) - viewport[1], static_cast<float>(rect[1] + rect[3]) - viewport[1] };
    const float distances[2] = { camera.getFarDistance(), camera.getNearDistance() };
    for (std::size_t plane = 0; plane < 2; ++plane) {
        const float d = distances[plane];
        for (std::size_t i = 0; i < 4; ++i) {
            const float ndcX = width > 0.0f ? xs[(i >> 1) & 1u] / width * 2.0f - 1.0f : 0.0f;
            const float ndcY = height > 0.0f ? ys[i & 1u] / height * 2.0f - 1.0f : 0.0f;
            const float along = ndcX * spreadX * d;
            const float upward = ndcY * spreadY * d;
            out[plane * 4 + i] = { eye.x + forward.x * d + right.x * along + up.x * upward,
                eye.y + forward.y * d + right.y * along + up.y * upward,
                eye.z + forward.z * d + right.z * along + up.z * upward };
        }
    }
}

} // namespace

void Model::refreshEntryBounds()
{
    for (ModelDrawEntry& entry : drawEntries) {
        if (entry.mesh == nullptr || entry.mesh->boundsCount <= 0)
            continue;
        const std::array<float, 4> sphere = entry.mesh->boundsSphereAt(framePosition, modelScale);
        entry.sphereCentre = { sphere[0], sphere[1], sphere[2] };
        entry.sphereRadius = sphere[3];
        const std::int32_t slot = activeVariant != nullptr ? activeVariant->frameIndexAt(framePosition) : 0;
        meshBoxAt(*entry.mesh, slot, entry.boxMinimum, entry.boxMaximum);
        for (std::size_t k = 0; k < 3; ++k) {
            entry.boxMinimum[k] *= modelScale;
            entry.boxMaximum[k] *= modelScale;
        }
    }
}

// Entry bounds are in the model's local units (model units times the model scale). The world
// matrix carries the content scale, which already holds the model scale, and adds the
// content offset, so a bound point enters it divided by the content scale and less the
// offset: it then lands where the mesh's vertices are drawn, and a radius in world space is
// the stored one times the combined scale.
std::array<float, 3> Model::entryCentreLocal(const ModelDrawEntry& entry) const
{
    return { entry.sphereCentre[0] * axisFactors.x * inverseContentScale - contentOffsetValue,
        entry.sphereCentre[1] * axisFactors.y * inverseContentScale - contentOffsetValue,
        entry.sphereCentre[2] * axisFactors.z * inverseContentScale - contentOffsetValue };
}

std::array<Vector3, 8> Model::entryBoxCorners(const ModelDrawEntry& entry) const
{
    // The box goes through the same mapping as the sphere centre, then the world transform.
    std::array<Vector3, 8> corners {};
    const std::array<float, 3> factors { axisFactors.x * inverseContentScale, axisFactors.y * inverseContentScale,
        axisFactors.z * inverseContentScale };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float x = (i & 2u) != 0 ? entry.boxMaximum[0] : entry.boxMinimum[0];
        const float y = (i & 1u) != 0 ? entry.boxMaximum[1] : entry.boxMinimum[1];
        const float z = (i & 4u) != 0 ? entry.boxMaximum[2] : entry.boxMinimum[2];
        corners[i] = { x * factors[0] - contentOffsetValue, y * factors[1] - contentOffsetValue,
            z * factors[2] - contentOffsetValue };
    }
    transformPoints(corners.data(), corners.data(), world.data(), corners.size());
    return corners;
}

// The scissor-rectangle test: the projected sphere against the item's rectangle. A centre at
// or behind the camera has no usable projection, so `decided` stays false and the caller
// takes the view-volume test instead.
bool Model::isEntryOutsideScissor(const ModelDrawEntry& entry, const Camera& camera, bool& decided) const
{
    decided = false;
    const std::array<float, 3> local = entryCentreLocal(entry);
    const float point[4] = { local[0], local[1], local[2], 1.0f };
    float centre[4] = {};
    transformVector4(centre, point, world.data());
    const Vector3 eye = camera.getPosition();
    const Vector3 forward = const_cast<Camera&>(camera).getViewDirection();
    const float depth
        = (centre[0] - eye.x) * forward.x + (centre[1] - eye.y) * forward.y + (centre[2] - eye.z) * forward.z;
    if (!(depth > 0.0f) || entry.item == nullptr)
        return false;
    decided = true;
    const std::array<int, 2> pixel = camera.worldToPixel(centre[0], centre[1], centre[2]);
    const std::array<float, 16>& projection = camera.getProjectionMatrix();
    const float radius = entry.sphereRadius * combinedScale;
    const std::array<float, 2> pixelsPerUnit = camera.pixelsPerUnit();
    const float rx = radius * camera.getViewportWidth() * pixelsPerUnit[0] * 0.5f * std::fabs(projection[0]) / depth;
    const float ry = radius * camera.getViewportHeight() * pixelsPerUnit[1] * 0.5f * std::fabs(projection[5]) / depth;
    const std::array<std::int16_t, 4>& rect = entry.item->state.scissor;
    const auto px = static_cast<float>(pixel[0]);
    const auto py = static_cast<float>(pixel[1]);
    const bool overlaps = spansOverlap(px - rx, px + rx, rect[0], static_cast<float>(rect[0] + rect[2]))
        && spansOverlap(py - ry, py + ry, rect[1], static_cast<float>(rect[1] + rect[3]));
    if (!overlaps)
        return true;
    // The sphere reaches the rectangle: the box is tested against the part of the view that
    // the rectangle bounds.
    std::array<Vector3, 8> volume {};
    scissorVolume(camera, rect, volume);
    std::array<Vector3, 6> normals {};
    computeVolumeNormals(volume.data(), normals.data());
    const std::array<Vector3, 8> corners = entryBoxCorners(entry);
    return isSeparatedByFaces(volume.data(), normals.data(), corners.data());
}

bool Model::isEntryOutside(const ModelDrawEntry& entry, const Camera* camera, float farDistance) const
{
    if (camera == nullptr)
        return false;
    if ((flags & ObjectFlag::scissorTest) != 0) {
        bool decided = false;
        const bool outside = isEntryOutsideScissor(entry, *camera, decided);
        if (decided)
            return outside;
    }
    const std::array<float, 3> local = entryCentreLocal(entry);
    if (camera->isSphereOutside(
            world.data(), local[0], local[1], local[2], entry.sphereRadius * combinedScale, farDistance))
        return true;
    // A sphere in view is followed by the tighter test of the box against the view volume.
    const ViewRecord& volume = camera->getWorldVolume();
    const std::array<Vector3, 8> corners = entryBoxCorners(entry);
    return isSeparatedByFaces(volume.corners, volume.normals, corners.data());
}

void Model::queueEntry(ModelDrawEntry& entry)
{
    currentEntry = &entry;
    if (updateRenderItem(entry.item))
        enqueueRenderItem(entry.item);
}

int Model::prepareRender()
{
    updateWorldTransform();
    // A mask that hides itself draws only into the stencil buffer (renderImmediate): it is
    // neither culled nor queued here, and one that hides its subtree too skips it, though
    // the subtree's transforms still follow.
    const bool maskHidingItself = getMaskId() != 0 && hidesItselfAsMask();
    if (maskHidingItself && hidesSubtreeAsMask()) {
        const DisplayObject* end = lastInChain->chainNext;
        for (DisplayObject* member = chainNext; member != nullptr && member != end; member = member->chainNext)
            member->updateWorldTransform();
        return 0;
    }
    if ((flags & ObjectFlag::drawable) == 0 || drawEntries.empty() || maskHidingItself)
        return 1;
    ensureWorldBuffer();
    // Skinned meshes and their shadow casters draw through the bone block: its palette is
    // brought to the current pose (at most once per frame number) before anything is queued.
    if (hasSkeleton())
        updateSkeleton();
    const std::int32_t frame = currentDisplayFrame();
    const int hiddenResult = (cullFlags & cullHidesSubtree) != 0 ? 0 : 1;
    if (cullMode != 0) {
        if (static_cast<std::uint32_t>(cullFrame) >= static_cast<std::uint32_t>(frame) && culled) {
            for (ModelDrawEntry& entry : drawEntries)
                submitEntryShadowCaster(entry);
            return hiddenResult;
        }
        cullFrame = frame;
        culled = false;
        for (ModelDrawEntry& entry : drawEntries)
            entry.culled = false;
        render();
        return 1;
    }
    if (cullFrame == -1 && culled) {
        for (ModelDrawEntry& entry : drawEntries)
            submitEntryShadowCaster(entry);
        return hiddenResult;
    }
    bool anyVisible = false;
    const Camera* camera = layerCamera();
    const float farDistance = camera == nullptr ? 0.0f : (fogDistance > 0.0f ? fogDistance : camera->getFarDistance());
    for (ModelDrawEntry& entry : drawEntries) {
        entry.culled = isEntryOutside(entry, camera, farDistance);
        if (entry.culled) {
            submitEntryShadowCaster(entry);
            continue;
        }
        anyVisible = true;
        queueEntry(entry);
    }
    cullFrame = frame;
    culled = !anyVisible;
    lastRenderedFrame = frame;
    return anyVisible ? 1 : hiddenResult;
}

void Model::render()
{
    lastRenderedFrame = currentDisplayFrame();
    const IGraphics* graphics = getGraphics();
    const bool shadowsOn = graphics != nullptr && graphics->shadowMode != 0 && (flags & ObjectFlag::inLayer3D) != 0;
    for (ModelDrawEntry& entry : drawEntries) {
        if (!entry.culled || shadowsOn)
            queueEntry(entry);
    }
}

std::int32_t Model::reresolvePrograms()
{
    // The meshes are drawn through items of their own, which the object's list does not hold.
    std::int32_t count = DisplayObject::reresolvePrograms();
    for (const std::unique_ptr<RenderItem>& item : meshItems) {
        item->state.reresolveProgram();
        ++count;
    }
    return count;
}

bool Model::updateRenderItem(RenderItem* item)
{
    if (item == nullptr || currentEntry == nullptr)
        return false;
    const MeshSettings* settings = currentEntry->settings;
    const std::uint32_t rgb = settings != nullptr && settings->hasColour
        ? settings->colour
        : ((static_cast<std::uint32_t>(color[0]) << 16) | (static_cast<std::uint32_t>(color[1]) << 8) | color[2]);
    item->state.setColor(static_cast<std::int32_t>((rgb << 8) | combinedAlphaByte));
    if (item->state.feature(Feature::LIGHTING)) {
        // The lights that reach the entry's bounding sphere in world space.
        const std::array<float, 3> local = entryCentreLocal(*currentEntry);
        const float point[4] = { local[0], local[1], local[2], 1.0f };
        float centre[4] = {};
        transformVector4(centre, point, world.data());
        applyLights({ centre[0], centre[1], centre[2] }, currentEntry->sphereRadius * combinedScale, testLightReach,
            item->state);
    }
    return true;
}

void Model::enqueueRenderItem(RenderItem* item)
{
    if (item == nullptr || currentEntry == nullptr)
        return;
    const bool blended = (item->state.classFlags & ClassFlag::BLENDING) != 0;
    if (!currentEntry->culled) {
        if (blended) {
            const std::array<float, 3> local = entryCentreLocal(*currentEntry);
            item->sortKey = computeSortDepth(local[0], local[1], local[2], 1.0f);
        }
        item->submit(-1, layer);
        if (hasExtraPass())
            submitExtraPassItem(entryMeshIndex(*currentEntry));
    }
    if (!blended)
        submitEntryShadows(item);
}

// The shadow parts of a queued opaque item, by shadow mode.
void Model::submitEntryShadows(RenderItem* item)
{
    const IGraphics* graphics = getGraphics();
    if (graphics == nullptr || graphics->shadowMode == 0 || (flags & ObjectFlag::inLayer3D) == 0
        || !(castsShadows || receivesShadows))
        return;
    if (graphics->shadowMode == volumetricShadowMode)
        submitShadowCaster(item);
    else if (graphics->shadowMode == mappedShadowMode)
        submitShadowVolume(item);
}
