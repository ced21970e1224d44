// TextField: culling against the layer camera's view and the batched drawing of its quads.
#include "engine/core/Matrix4.h"
#include "engine/core/PointList.h"
#include "engine/display/Camera.h"
#include "engine/graphics/FrameGeometry.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"

#include <algorithm>

namespace {

struct Corner {
    float x = 0.0f;
    float y = 0.0f;
};

// Normalised device coordinates of a field-space point; false when the point lies on or
// behind the eye (its depth tells nothing then) or when the camera has no projection yet.
bool projectCorner(const std::array<float, 16>& world, const std::array<float, 16>& viewProjection, Corner local,
    Corner& out, float& depth)
{
    const float point[4] = { local.x, local.y, 0.0f, 1.0f };
    float placed[4] = {};
    transformVector4(placed, point, world.data());
    float clip[4] = {};
    transformVector4(clip, placed, viewProjection.data());
    if (!(clip[3] > 0.0f))
        return false;
    out = { clip[0] / clip[3], clip[1] / clip[3] };
    depth = clip[2] / clip[3];
    return true;
}

} // namespace

bool TextField::isOutsideView()
{
    Camera* camera = layerCamera();
    // Before the next layout the block is not known: the field is drawn, and laid out then.
    if (camera == nullptr || font == nullptr || !font->ready || layoutInputsChanged())
        return false;
    const float textWidth = layout_.textWidth;
    const float textHeight = layout_.textHeight;
    float left = 0.0f;
    if (alignment == TextAlign::right)
        left = width - textWidth;
    else if (alignment == TextAlign::centre)
        left = (width - textWidth) / 2.0f;
    float right = left + textWidth;
    // The block where the glyphs are drawn (by the vertical alignment), with its shadow.
    float top = TextGeometry::blockTop(verticalAlignment, height, textHeight);
    float bottom = top - textHeight;
    if (shadowOn) {
        left += std::min(shadowOffsetX, 0.0f);
        right += std::max(shadowOffsetX, 0.0f);
        bottom += std::min(shadowOffsetY, 0.0f);
        top += std::max(shadowOffsetY, 0.0f);
    }
    const Corner local[4] = { { left, bottom }, { right, bottom }, { right, top }, { left, top } };
    const std::array<float, 16>& viewProjection = camera->getViewProjectionMatrix();
    Corner screen[4];
    for (int i = 0; i < 4; ++i) {
        float depth = 0.0f;
        if (!projectCorner(world, viewProjection, local[i], screen[i], depth))
            return false;
        if (depth > 1.0f)
            return true;
    }
    // The edge test wants the corners counter-clockwise: a mirroring matrix turns them over.
    float twiceArea = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Corner& a = screen[i];
        const Corner& b = screen[(i + 1) % 4];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0.0f)
        std::swap(screen[1], screen[3]);
    const PointList quad(
        screen[0].x, screen[0].y, screen[1].x, screen[1].y, screen[2].x, screen[2].y, screen[3].x, screen[3].y);
    return !unitSquareQuad().overlaps(quad);
}

void TextField::drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles)
{
    vertices = 0;
    triangles = 0;
    IGraphics* graphics = getGraphics();
    Geometry* geometry = item != nullptr ? item->geometry.get() : nullptr;
    if (graphics == nullptr || queue == nullptr || geometry == nullptr || queue->writeCursor() == nullptr)
        return;
    const std::vector<VertexStream*>& streams = geometry->streams();
    if (streams.empty())
        return;
    WriteCursor* cursor = queue->writeCursor();
    vertices = graphics->writeVertexStreams(
        queue->writeProgram(), streams.data(), static_cast<int>(streams.size()), queue, *item, 0.0f);
    // Culled faces keep their winding under a mirroring matrix.
    batchFlipped_
        = (item->state.pipelineFlags & PipelineState::CULL) != 0 && FrameGeometry::determinant3(world) <= 0.0f;
    batchVertices_ = vertices;
    batchCursor_ = cursor;
    const std::uint16_t* before = cursor->indices;
    drawCustom(item);
    batchCursor_ = nullptr;
    triangles = static_cast<std::int32_t>((cursor->indices - before) / 3);
}

void TextField::drawCustom(RenderItem* item)
{
    (void)item;
    if (batchCursor_ != nullptr)
        appendQuadIndices(*batchCursor_, batchFlipped_, batchVertices_);
}

std::int32_t TextField::appendQuadIndices(WriteCursor& cursor, bool flipped, std::int32_t writtenVertices) const
{
    if (cursor.indices == nullptr || cursor.indexEnd == nullptr || cursor.indexEnd < cursor.indices)
        return 0;
    constexpr std::int32_t perQuad = TextGeometry::indicesPerQuad;
    const auto room = static_cast<std::int32_t>((cursor.indexEnd - cursor.indices) / perQuad);
    const std::int32_t quads = drawRange_.triangles / 2;
    std::int32_t written = 0;
    if (drawRange_.source == IndexSource::shared) {
        // The shared buffer's quads follow each other from the first vertex.
        written = std::min({ quads, room, writtenVertices / TextGeometry::verticesPerQuad });
        if (written > 0)
            TextGeometry::fillQuadIndices(cursor.indices, written, cursor.baseVertex, flipped);
    } else if (drawRange_.source == IndexSource::own || drawRange_.source == IndexSource::partial) {
        // Own indices skip quads (a partial reveal, a run without shadow): copied quad by quad.
        const std::vector<std::uint16_t>& source
            = drawRange_.source == IndexSource::own ? geometry_.indices : geometry_.partialIndices;
        const auto available = static_cast<std::int32_t>(source.size()) / perQuad;
        const std::int32_t limit = std::min({ quads, room, available });
        const auto base = static_cast<std::uint32_t>(cursor.baseVertex);
        for (std::int32_t q = 0; q < limit; ++q) {
            const std::uint16_t* in = source.data() + static_cast<std::ptrdiff_t>(q) * perQuad;
            if (std::any_of(in, in + perQuad, [&](std::uint16_t v) { return v >= writtenVertices; }))
                break;
            std::uint16_t* out = cursor.indices + static_cast<std::ptrdiff_t>(written) * perQuad;
            for (int t = 0; t < perQuad; t += 3) {
                for (int k = 0; k < 3; ++k)
                    out[t + k] = static_cast<std::uint16_t>(base + in[t + (flipped ? 2 - k : k)]);
            }
            ++written;
        }
    }
    cursor.indices += static_cast<std::ptrdiff_t>(written) * perQuad;
    return 2 * written;
}
