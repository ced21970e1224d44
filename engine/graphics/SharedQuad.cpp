/*
 * Keeps one quad covering x and y from -1 to 1 for shared use, as a vertex stream and an index
 * range. Its life follows the graphics events: the restored event builds it, the lost and released
 * events drop it, and the initializer registers those listeners. Between a release and the next
 * creation the stream accessor returns null and the range is empty.
 */
#include "engine/graphics/SharedQuad.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/VertexStream.h"

#include <memory>
#include <utility>

namespace {

// Just in front of the far plane.
constexpr float quadDepth = 0.99999f;
// As a strip over the corners appended below, this gives triangles 0, 3, 1 (lower left half) and
// 3, 1, 2 (upper right half).
constexpr std::uint16_t quadIndices[4] = { 0, 3, 1, 2 };
constexpr std::uint32_t quadIndexCount = 4;
constexpr std::uint32_t quadPrimitives = 2;

struct SharedQuad {
    std::unique_ptr<CvIndexBuffer> indices;
    std::unique_ptr<VertexStream> stream;
    IndexRange range;
    bool registered = false;
};

// Never destroyed at exit: its buffer belongs to a graphics object that may be gone by then
// (the graphics release it in `destroyGraphics`).
SharedQuad& quad()
{
    static SharedQuad* shared = new SharedQuad();
    return *shared;
}

void onCreate(Event* /*event*/)
{
    createSharedQuad();
}

void onRelease(Event* /*event*/)
{
    releaseSharedQuad();
}

} // namespace

void createSharedQuad()
{
    SharedQuad& q = quad();
    // A second creating event would otherwise leave the earlier buffer behind.
    releaseSharedQuad();
    GraphicsFactory* factory = getGraphicsFactory();
    // Without a factory the quad stays released, so the stream remains null.
    if (factory == nullptr)
        return;
    q.indices = factory->createIndexBuffer(BUFFER_USAGE_STATIC);
    if (q.indices != nullptr)
        q.indices->setData(quadIndices, sizeof quadIndices);
    q.range.setStrip(q.indices.get(), 0, quadIndexCount, quadPrimitives, IndexRange::indexType16);
    q.stream = std::make_unique<VertexStream>();
    q.stream->init(0, VERTEX_FLOAT, 3, 0, false);
    q.stream->setFixed(true);
    for (auto [x, y] :
        { std::pair { -1.0f, -1.0f }, std::pair { -1.0f, 1.0f }, std::pair { 1.0f, 1.0f }, std::pair { 1.0f, -1.0f } })
        q.stream->append3f(x, y, quadDepth);
}

void releaseSharedQuad()
{
    SharedQuad& q = quad();
    if (q.indices != nullptr) {
        // With a graphics object the buffer is handed back to it; without one the reset below
        // simply destroys it.
        if (IGraphics* graphics = getGraphics())
            graphics->releaseIndexBuffer(std::move(q.indices));
        q.indices.reset();
    }
    // The range was set from the buffer's raw pointer, so it must not outlast the buffer.
    q.range = IndexRange {};
    q.range.primitive = IndexRange::triangleStrip;
    q.stream.reset();
}

const VertexStream* sharedQuadStream()
{
    return quad().stream.get();
}

// The reference stays valid for the whole run, but its contents change with each creation and
// release.
const IndexRange& sharedQuadRange()
{
    return quad().range;
}

void registerSharedQuadListeners()
{
    SharedQuad& q = quad();
    // Repeated calls must not add the listeners twice.
    if (q.registered)
        return;
    q.registered = true;
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(&onCreate));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&onRelease));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onRelease));
}

INITIALIZER(
    SharedQuad, { registerSharedQuadListeners(); }, { releaseSharedQuad(); })
