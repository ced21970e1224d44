/*
 * Collects line segments into a position stream, and optionally a colour stream, which one render
 * item draws through the layer's queue. moveTo places the pen; lineTo appends a segment from the
 * pen to the new point and leaves the pen there. The vertex count then feeds the draw range, the
 * batch limit and the drawable flag. At draw time the object's colour is mixed with the canvas
 * colour, and culling uses a sphere rebuilt when the position stream has changed. Width, normal
 * and colour options are read as a segment is appended, so set them before lineTo.
 */
#include "engine/display/Canvas.h"

#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds start from these and shrink to the positions.
constexpr float boundsStart = 1e11f;

} // namespace

Canvas::Canvas()
{
    className = "Canvas";
    RenderItem* item = addRenderItem();
    item->setGeometry(1, nullptr, nullptr, nullptr, false, 0);
    item->state.setWireframe(!triangleMode);
    item->state.setLineWidth(1.0f);
    item->state.setFeature(Feature::GLOBAL_COLOR, true);
    if (IndexRange* range = item->indexRange.get(); range != nullptr)
        range->setNonIndexed(triangleMode ? PRIMITIVE_TRIANGLES : PRIMITIVE_LINES, 0);
    positions_.init(0, VERTEX_FLOAT, 3, 0, false);
    colors_.init(4, VERTEX_UINT8, 4, 0, true);
    if (Geometry* geometry = item->geometry.get(); geometry != nullptr) {
        geometry->addStream(&positions_);
        geometry->addStream(&colors_);
    }
    setWidth(0.0f);
    setHeight(0.0f);
}

Canvas::~Canvas()
{
    // The geometry holds pointers to two member streams, so they are taken out here, while the
    // members still exist.
    if (RenderItem* item = mainRenderItem(); item != nullptr && item->geometry.get() != nullptr) {
        item->geometry.get()->removeStream(&positions_);
        item->geometry.get()->removeStream(&colors_);
    }
}

void Canvas::setImage(const std::string& name, float displayWidth, float displayHeight)
{
    (void)name;
    (void)displayWidth;
    (void)displayHeight;
}

void Canvas::setImageRegion(float rx, float ry, float rw, float rh)
{
    (void)rx;
    (void)ry;
    (void)rw;
    (void)rh;
}

std::uint64_t Canvas::drawRenderItem(RenderPass* pass, RenderItem* item)
{
    (void)pass;
    (void)item;
    return 0;
}

// Stored vertices are kept and merely read as the new primitive, so the mode has to be chosen
// before the first lineTo.
void Canvas::setTriangleMode(bool on)
{
    triangleMode = on;
    verticesPerSegment = on ? bandVertices : lineVertices;
    if (RenderItem* item = mainRenderItem(); item != nullptr) {
        item->state.setWireframe(!on);
        if (IndexRange* range = item->indexRange.get(); range != nullptr)
            range->setNonIndexed(on ? PRIMITIVE_TRIANGLES : PRIMITIVE_LINES, positions_.count());
    }
}

void Canvas::moveTo(float px, float py, float pz)
{
    pen = { px, py, pz };
}

void Canvas::lineTo(float px, float py, float pz)
{
    const Vector3 end { px, py, pz };
    positions_.markChanged();
    // spareVertexSlots counts the vertices that still fit after this segment. If reserve gives
    // exactly what is asked, bands of 6 starting from nothing grow the capacity 6, 12, 24; the
    // third leaves 6 spare and the fourth uses them up.
    if (spareVertexSlots < verticesPerSegment) {
        // Grows geometrically so that long polylines are not copied once per segment.
        const std::uint32_t need = positions_.count() + verticesPerSegment;
        if (positions_.capacity() < need)
            positions_.reserve(std::max(need, positions_.capacity() * 2));
        spareVertexSlots = static_cast<std::int32_t>(positions_.capacity() - need);
    } else {
        spareVertexSlots -= verticesPerSegment;
    }
    if (triangleMode) {
        Vector3 dir = end - pen;
        const float squared = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
        if (squared > minimumSquaredLength)
            dir = dir * (1.0f / std::sqrt(squared));
        // The offset is perpendicular to both the segment and lineNormal and half the width long:
        // width 4 puts the edges 2 units to either side. A segment parallel to lineNormal gets a
        // zero offset and a band without area.
        const Vector3 o = cross(dir, lineNormal) * (lineWidth / 2.0f);
        for (const Vector3& v : { pen - o, pen + o, end + o, end + o, end - o, pen - o })
            positions_.append3f(v.x, v.y, v.z);
    } else {
        positions_.append3f(pen.x, pen.y, pen.z);
        positions_.append3f(end.x, end.y, end.z);
    }
    // One colour goes in per position, so the two streams stay level only if the option was set
    // before the first segment.
    if (perVertexColors) {
        const std::uint32_t need = colors_.count() + verticesPerSegment;
        if (colors_.capacity() < need)
            colors_.reserve(std::max(need, colors_.capacity() * 2));
        const std::uint8_t r = static_cast<std::uint8_t>(canvasColor >> 24);
        const std::uint8_t g = static_cast<std::uint8_t>(canvasColor >> 16);
        const std::uint8_t b = static_cast<std::uint8_t>(canvasColor >> 8);
        for (int i = 0; i < verticesPerSegment; ++i)
            colors_.append4b(r, g, b, canvasAlpha());
    }
    // One translucent segment turns blending on for the whole item, and it stays on until clear.
    if (canvasAlpha() <= blendingAlpha) {
        if (RenderItem* item = mainRenderItem(); item != nullptr)
            item->state.setBlendingEnabled(true);
    }
    pen = end;
    updateDrawRange();
}

void Canvas::updateDrawRange()
{
    RenderItem* item = mainRenderItem();
    if (item != nullptr) {
        if (IndexRange* range = item->indexRange.get(); range != nullptr)
            range->setNonIndexed(range->primitive, positions_.count());
        item->batchLimit = static_cast<std::int32_t>(positions_.count());
    }
    // prepareRender queues nothing without this flag, so an empty canvas or a line width of zero
    // is not drawn.
    if (positions_.count() > 0 && lineWidth > 0.0f)
        flags |= ObjectFlag::drawable;
    else
        flags &= ~ObjectFlag::drawable;
    applyMembershipRule();
}

void Canvas::setLineWidth(float value)
{
    lineWidth = value;
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setLineWidth(value);
    updateDrawRange();
}

void Canvas::clear()
{
    // Zero forces the next lineTo to measure the real capacity again instead of trusting a count
    // from before the clear.
    spareVertexSlots = 0;
    positions_.clearCount();
    colors_.clearCount();
    pen = { 0.0f, 0.0f, 0.0f };
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setBlendingEnabled(false);
    updateDrawRange();
}

bool Canvas::updateRenderItem(RenderItem* item)
{
    if (item == nullptr)
        return false;
    const std::uint32_t ca = combinedAlphaByte;
    const std::uint32_t own = static_cast<std::uint32_t>(getColor());
    std::uint32_t r = own >> 16;
    std::uint32_t g = (own >> 8) & 0xFF;
    std::uint32_t b = own & 0xFF;
    std::uint32_t a = ca;
    // With colours in the vertices the canvas colour is already in the stream, so the item's
    // colour carries just the object's own colour and combined alpha.
    if (!perVertexColors) {
        const std::uint32_t cr = canvasColor >> 24;
        const std::uint32_t cg = (canvasColor >> 16) & 0xFF;
        const std::uint32_t cb = (canvasColor >> 8) & 0xFF;
        // White takes the canvas colour unchanged, because the division by 256 would darken it:
        // 255 * 255 / 256 is 254.
        if (own == 0xFFFFFF) {
            r = cr;
            g = cg;
            b = cb;
        } else {
            r = r * cr / 256;
            g = g * cg / 256;
            b = b * cb / 256;
        }
        a = canvasAlpha() * ca / 256;
    }
    item->state.setColor(static_cast<std::int32_t>((r << 24) | (g << 16) | (b << 8) | a));
    return true;
}

void Canvas::enqueueRenderItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    item->batchLimit = static_cast<std::int32_t>(positions_.count());
    // Only blended items need a depth to sort by; it is measured from the canvas's local origin.
    if ((item->state.classFlags & ClassFlag::BLENDING) != 0)
        item->sortKey = computeSortDepth(0.0f, 0.0f, 0.0f, 1.0f);
    item->submit(renderQueueKey, layer);
}

void Canvas::updateBounds()
{
    // boundsStamp_ starts at -1 so that the first call does not match a counter of zero and
    // computes the bounds.
    if (static_cast<std::int64_t>(positions_.changeCounter()) == boundsStamp_)
        return;
    boundsStamp_ = positions_.changeCounter();
    if (positions_.count() == 0) {
        boundsCentre_ = { 0.0f, 0.0f, 0.0f };
        boundsRadius_ = 0.0f;
        return;
    }
    Vector3 low { boundsStart, boundsStart, boundsStart };
    Vector3 high { -boundsStart, -boundsStart, -boundsStart };
    const float* p = reinterpret_cast<const float*>(positions_.data());
    for (std::uint32_t i = 0; i < positions_.count(); ++i) {
        low = { std::min(low.x, p[i * 3]), std::min(low.y, p[i * 3 + 1]), std::min(low.z, p[i * 3 + 2]) };
        high = { std::max(high.x, p[i * 3]), std::max(high.y, p[i * 3 + 1]), std::max(high.z, p[i * 3 + 2]) };
    }
    // The sphere surrounds the bounding box: points (0, 0, 0) and (6, 8, 0) give centre (3, 4, 0)
    // and radius 5.
    boundsCentre_ = (low + high) * 0.5f;
    const Vector3 reach = high - boundsCentre_;
    boundsRadius_ = std::sqrt(reach.x * reach.x + reach.y * reach.y + reach.z * reach.z);
}

// The centre is passed in local space with the world matrix, while the radius is scaled here by
// combinedScale. Without a camera the canvas counts as visible.
bool Canvas::isOutsideView()
{
    updateBounds();
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return false;
    return camera->isSphereOutside(world.data(), boundsCentre_.x, boundsCentre_.y, boundsCentre_.z,
        boundsRadius_ * combinedScale, camera->getFarDistance());
}
