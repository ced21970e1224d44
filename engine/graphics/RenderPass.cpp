/*
 * Holds the queues of a frame in four buckets and walks them in bucket order for each step of the
 * frame: visibility, counting, writing, uploading and drawing. prepareFrame fills the visibility
 * flags that hasVisibleQueues and derived passes read, so it has to run before they are consulted.
 * The blur setters keep each kernel's radius equal to its scale times its radius setting. Queues
 * are held by plain pointer and are not deleted here.
 */
#include "engine/graphics/RenderPass.h"

#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderQueue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minScale = 0.1f;
constexpr float maxScale = 1.0f;
constexpr float scaleThreshold = 0.01f;

bool validBucket(int bucket)
{
    return bucket >= 0 && bucket < RenderPass::bucketCount;
}

} // namespace

RenderPass::RenderPass()
{
    // The defaults give a kernel radius of 0.5 * 20 = 10.
    blurKernel.setRadius(blurScale * blurRadius);
}

RenderPass::RenderPass(const char* className)
    : RenderPass()
{
    className_ = className;
}

void RenderPass::setAuxBlurScale(float scale)
{
    const float clamped = std::max(std::min(scale, maxScale), minScale);
    // Compared after clamping, so a repeated out-of-range request changes nothing: 0.05 becomes
    // 0.1, and a second 0.05 finds 0.1 already stored.
    if (std::fabs(clamped - auxBlurScale) < scaleThreshold)
        return;
    auxBlurScale = clamped;
    auxBlurKernel.setRadius(clamped * auxBlurRadius);
}

// Takes effect without a threshold and uses the scale already stored: radius 30 at scale 0.5 gives
// a kernel radius of 15.
void RenderPass::setBlurRadius(float radius)
{
    blurRadius = radius;
    blurKernel.setRadius(blurScale * radius);
}

void RenderPass::setBlurScale(float scale)
{
    const float clamped = std::max(std::min(scale, maxScale), minScale);
    if (std::fabs(clamped - blurScale) < scaleThreshold)
        return;
    blurScale = clamped;
    blurKernel.setRadius(clamped * blurRadius);
}

void RenderPass::prepareFrame()
{
    hasVisibleMain = false;
    hasVisibleOverlay = false;
    for (int b = 0; b < bucketCount; ++b) {
        bool visible = false;
        for (const RenderQueue* queue : buckets_[static_cast<std::size_t>(b)])
            visible = visible || (queue != nullptr && !queue->empty());
        bucketVisible[static_cast<std::size_t>(b)] = visible;
        // Buckets 0 to 2 count as main content and bucket 3 as overlay. Both flags can be set in
        // one frame.
        if (visible && b < overlayBucket)
            hasVisibleMain = true;
        else if (visible)
            hasVisibleOverlay = true;
    }
    // The first queue of bucket 0 supplies the frame's camera. When it is missing or empty, the
    // shader's camera direction keeps its earlier value.
    const std::vector<RenderQueue*>& main = buckets_[0];
    if (!hasVisibleQueues() || main.empty() || main.front() == nullptr || main.front()->empty())
        return;
    const RenderCamera* camera = main.front()->camera;
    IGraphics* graphics = getGraphics();
    if (camera != nullptr && graphics != nullptr) {
        for (int i = 0; i < 3; ++i)
            graphics->shaderValues.cameraDirection[i] = -camera->forward[static_cast<std::size_t>(i)];
    }
}

void RenderPass::countGeometry(std::int32_t& vertexBytes, std::int32_t& indexBytes)
{
    if (!isActive())
        return;
    for (const std::vector<RenderQueue*>& list : buckets_) {
        for (RenderQueue* queue : list) {
            // The queue returns index bytes first, while this method's parameters put vertices
            // first. Totals are added to, not reset, so the caller must start them at a known
            // value.
            const auto [indices, vertices] = queue->countGeometry();
            indexBytes += indices;
            vertexBytes += vertices;
        }
    }
}

void RenderPass::writeGeometry(CvIndexBuffer* indexBuffer, CvBuffer* vertexBuffer, std::int32_t& indexOffset,
    std::int32_t& vertexOffset, std::uint8_t* indexBase, std::uint8_t* vertexBase)
{
    if (!isActive())
        return;
    for (const std::vector<RenderQueue*>& list : buckets_) {
        // The offsets are passed by reference from queue to queue, in the same bucket and list
        // order that countGeometry uses.
        for (RenderQueue* queue : list)
            queue->writeGeometry(indexBuffer, vertexBuffer, indexBase, vertexBase, indexOffset, vertexOffset);
    }
}

void RenderPass::uploadGeometry()
{
    if (!isActive())
        return;
    for (const std::vector<RenderQueue*>& list : buckets_) {
        for (RenderQueue* queue : list)
            queue->uploadGeometry();
    }
}

// Refusing null here and in insertQueue is what lets the frame loops dereference queues unchecked.
// Duplicates are accepted, and such a queue is then counted, written and drawn once per entry.
void RenderPass::addQueue(int bucket, RenderQueue* queue)
{
    if (validBucket(bucket) && queue != nullptr)
        buckets_[static_cast<std::size_t>(bucket)].push_back(queue);
}

void RenderPass::insertQueue(int bucket, RenderQueue* queue, int position)
{
    if (!validBucket(bucket) || queue == nullptr)
        return;
    std::vector<RenderQueue*>& list = buckets_[static_cast<std::size_t>(bucket)];
    if (position <= 0)
        list.insert(list.begin(), queue);
    else
        list.push_back(queue);
}

void RenderPass::removeQueue(RenderQueue* queue)
{
    for (std::vector<RenderQueue*>& list : buckets_)
        list.erase(std::remove(list.begin(), list.end(), queue), list.end());
}

void RenderPass::renderQueues(CvFramebuffer* /*framebuffer*/, int first, int count)
{
    first = std::max(first, 0);
    // (-1, -1) becomes buckets 0 to 3, and (3, 5) is cut to bucket 3 alone.
    if (first + count > bucketCount || count < 0)
        count = bucketCount - first;
    for (int b = first; b < first + count; ++b) {
        bool carried = false;
        // A copy: drawing never changes the buckets, but a queue's render may hand work on.
        const std::vector<RenderQueue*> list = buckets_[static_cast<std::size_t>(b)];
        for (RenderQueue* queue : list) {
            // With an empty queue A that has a mask reset followed by a non-empty B, B is rendered
            // with `carried` true. The flag starts anew in each bucket, so a reset with no
            // drawable queue after it is dropped.
            carried = carried || queue->maskReset != 0;
            if (queue->empty())
                continue;
            queue->render(carried, true);
            carried = false;
        }
    }
}
