/*
 * Decides whether a geometry's vertex data already sits in the current GPU slot, and writes or
 * rebinds it when it does not. GeometryCache::matches pairs program attributes with streams and
 * splits them into streams to copy and streams already in a GPU buffer; upload works from those
 * two lists, so it must follow a matches call that reported no missing stream. A slot remembers
 * the frame and stream counters it was filled with, which the next check compares. The slot's
 * vertex buffer is made on demand, but its renderable has to be supplied from outside.
 */
#include "engine/graphics/GeometryCache.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/VertexStream.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// The attribute that reads the current keyframe of keyed positions and carries the blend.
constexpr std::uint8_t positionAttributeId = 0;
// A keyed frame at least this far past its slot's frame blends towards the next keyframe.
constexpr float keyframeBlendThreshold = 0.01f;

// Bytes of one keyframe of the stream. It sizes the mapped buffer, spaces the streams inside it
// and steps between keyframes in a GPU buffer, so these uses must keep agreeing: 12 padded bytes
// times 100 elements is 1200.
std::uint32_t streamBytes(const VertexStream& stream)
{
    return static_cast<std::uint32_t>(stream.paddedElementSize()) * stream.count();
}

struct Keyframes {
    std::uint32_t current = 0;
    std::uint32_t next = 0;
    float blend = 0.0f;
};

// The keyframes a keyed stream shows at `frame`. Timelines and maps come from model files:
// every index is checked, and anything out of range reads keyframe 0.
Keyframes keyframesAt(const VertexStream& stream, float frame)
{
    Keyframes result;
    const KeyframeTimeline* timeline = stream.timeline();
    const std::vector<std::uint16_t>& map = stream.keyframeMap();
    if (stream.keyframeCount() <= 1 || timeline == nullptr || map.empty() || timeline->frameCount() <= 0)
        return result;
    // A NaN would pass through the clamp and make the index cast undefined, so non-finite frames
    // become 0 first. With 11 frames, 25.0 is held at 10 and -3.0 at 0.
    float f = std::isfinite(frame) ? frame : 0.0f;
    f = std::clamp(f, 0.0f, static_cast<float>(timeline->frameCount() - 1));
    const auto slot = static_cast<std::size_t>(timeline->slotOfFrame[static_cast<std::size_t>(std::floor(f))]);
    if (slot >= map.size() || slot >= timeline->frameOfSlot.size() || map[slot] >= stream.keyframeCount())
        return result;
    result.current = map[slot];
    result.next = result.current;
    const bool lastKeyframe = result.current + 1u >= stream.keyframeCount();
    const bool lastSlot = slot + 1 >= map.size() || slot + 1 >= timeline->frameOfSlot.size();
    const float slotFrame = timeline->frameOfSlot[slot];
    // Blending needs both a later keyframe and a later slot. With slot frames 0 and 10 mapped to
    // keyframes 0 and 1, frame 4 gives current 0, next 1 and blend 0.4; frame 0.005 stays on
    // keyframe 0 with blend 0.
    if (!lastKeyframe && !lastSlot && f - slotFrame >= keyframeBlendThreshold
        && map[slot + 1] < stream.keyframeCount()) {
        const float nextFrame = timeline->frameOfSlot[slot + 1];
        if (nextFrame > slotFrame) {
            result.next = map[slot + 1];
            result.blend = (f - slotFrame) / (nextFrame - slotFrame);
        }
    }
    return result;
}

void releaseToGraphics(std::unique_ptr<CvRenderableObject>& renderable, std::unique_ptr<CvBuffer>& buffer)
{
    if (IGraphics* graphics = getGraphics()) {
        graphics->releaseRenderable(std::move(renderable));
        graphics->releaseVertexBuffer(std::move(buffer));
    }
    // Without a graphics object nothing took the two objects over, so these resets destroy them
    // here.
    renderable.reset();
    buffer.reset();
}

} // namespace

GeometryCacheSlot::~GeometryCacheSlot()
{
    release();
}

void GeometryCacheSlot::ensureBuffer()
{
    if (buffer == nullptr) {
        if (GraphicsFactory* factory = getGraphicsFactory())
            buffer = factory->createBuffer(BUFFER_USAGE_DYNAMIC);
        // The ring keeps the GPU off the slot being written: its store is reused as it is.
        if (buffer != nullptr)
            buffer->keepStorage = true;
    }
}

// A slot never filled has frame -1 and so fails for frame 0 onwards. Counters are compared by
// position, so ids must keep the order of the bindings it was filled from.
bool GeometryCacheSlot::matches(const std::vector<GeometryBinding>& bindings, float wanted) const
{
    if (std::fabs(frame - wanted) >= GeometryCache::frameTolerance || ids.size() != bindings.size())
        return false;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (ids[i] != bindings[i].stream->changeCounter())
            return false;
    }
    return true;
}

void GeometryCacheSlot::resizeIds(std::size_t n)
{
    ids.resize(n);
}

void GeometryCacheSlot::release()
{
    releaseToGraphics(renderable, buffer);
    ids.clear();
}

GeometryCache::GeometryCache(int ringSize)
{
    if (ringSize < 1 || ringSize > maxRingSize)
        logMessage("GeometryCache::GeometryCache - ring size %d is outside 1-%d", ringSize, maxRingSize);
    ringSize_ = static_cast<std::uint8_t>(std::clamp(ringSize, 1, maxRingSize));
}

GeometryCache::~GeometryCache()
{
    releaseSlots();
}

// allocated_ is the number of ring positions in use, not of slots built: those are made on first
// access by ensureSlot. Shrinking from 3 to 2 while slot 2 is current drops it and makes slot 1
// current.
void GeometryCache::resize(int n)
{
    const int size = std::clamp(n, 1, maxRingSize);
    for (int i = size; i < maxRingSize; ++i)
        slots_[static_cast<std::size_t>(i)].reset();
    if (current_ >= size)
        current_ = size - 1;
    ringSize_ = static_cast<std::uint8_t>(size);
    allocated_ = static_cast<std::uint8_t>(size);
}

void GeometryCache::releaseSlots()
{
    for (std::unique_ptr<GeometryCacheSlot>& slot : slots_)
        slot.reset();
    // Zero makes the next slot access run resize with the configured ring size, so the cache can
    // be used again.
    allocated_ = 0;
    current_ = 0;
    forgetSeen();
}

void GeometryCache::forgetSeen()
{
    seenProgram_ = nullptr;
    seenCounter_ = 0;
}

GeometryCacheSlot* GeometryCache::ensureSlot(int index)
{
    std::unique_ptr<GeometryCacheSlot>& slot = slots_[static_cast<std::size_t>(index)];
    if (slot == nullptr)
        slot = std::make_unique<GeometryCacheSlot>();
    return slot.get();
}

GeometryCacheSlot* GeometryCache::currentSlot()
{
    if (allocated_ == 0)
        resize(ringSize_);
    return ensureSlot(current_);
}

GeometryCacheSlot* GeometryCache::nextSlot()
{
    if (allocated_ == 0)
        resize(ringSize_);
    // A ring of 3 goes 0, 1, 2, 0. The resize above must come first, as an allocated_ of 0 would
    // divide by zero.
    current_ = (current_ + 1) % allocated_;
    return ensureSlot(current_);
}

float GeometryCache::frame() const
{
    return frameSource != nullptr ? *frameSource : 0.0f;
}

GeometryCache::Check GeometryCache::matches(CvShader* program, Geometry* geometry)
{
    if (program == nullptr || geometry == nullptr)
        return Check::MissingStream;
    // An unchanged program and geometry counter mean the binding lists still hold, so only the
    // frame and the stream counters need checking. Null programs were turned away above, so this
    // test cannot pass right after forgetSeen.
    if (program == seenProgram_ && geometry->changeCounter == seenCounter_) {
        if (missingStream_)
            return Check::MissingStream;
        return currentSlot()->matches(ownBindings_, frame()) ? Check::Reuse : Check::Upload;
    }
    seenCounter_ = geometry->changeCounter;
    seenProgram_ = program;
    bufferBindings_.clear();
    ownBindings_.clear();
    ownDataBytes_ = 0;
    missingStream_ = false;
    const int count = std::min<int>(program->attributeCount(), CvShader::maxActiveAttributes);
    for (int i = 0; i < count; ++i) {
        const CvShader::Attribute& attribute = program->activeAttributes()[static_cast<std::size_t>(i)];
        const auto& streams = geometry->streams();
        const auto found = std::find_if(streams.begin(), streams.end(), [&attribute](const VertexStream* stream) {
            return stream != nullptr && stream->kind() == attribute.streamChannel;
        });
        if (found == streams.end()) {
            missingStream_ = true;
            continue;
        }
        const GeometryBinding binding { i, attribute.location, *found, attribute.id == positionAttributeId };
        // A non-zero buffer id means the data already lives on the GPU and only needs binding. The
        // rest is copied, and its order in the list fixes its offset in the slot's buffer.
        if ((*found)->bufferId() != 0) {
            bufferBindings_.push_back(binding);
        } else {
            ownBindings_.push_back(binding);
            ownDataBytes_ += streamBytes(**found);
        }
    }
    if (missingStream_) {
        if (!missingLogged_)
            logMessage(
                "GeometryCache::matches - the geometry has no stream for an attribute of %s", program->name().c_str());
        missingLogged_ = true;
        return Check::MissingStream;
    }
    return Check::Upload;
}

bool GeometryCache::upload(bool fill)
{
    if (!ownBindings_.empty() && !uploadOwnStreams(fill))
        return false;
    // Recorded even when nothing was copied: for keyed streams in GPU buffers a new frame can mean
    // new offsets, and this value lets matches notice it.
    currentSlot()->frame = frame();
    if (!bufferBindings_.empty())
        bindBufferStreams();
    return true;
}

// Packs the own streams back to back in the slot's buffer: streams of 1200 and 800 bytes take one
// mapping of 2000 and start at 0 and 1200. Without fill the same walk only repeats the bindings,
// whose offsets fit the stored data only while the binding order and sizes are unchanged.
bool GeometryCache::uploadOwnStreams(bool fill)
{
    GeometryCacheSlot* slot = currentSlot();
    slot->ensureBuffer();
    if (slot->buffer == nullptr || slot->renderable == nullptr)
        return false;
    std::uint8_t* mapped = nullptr;
    if (fill) {
        mapped = static_cast<std::uint8_t*>(slot->buffer->map(static_cast<std::int32_t>(ownDataBytes_)));
        if (mapped == nullptr) {
            // Nothing of this frame reached the slot: the next draw must fill it again.
            slot->frame = -1.0f;
            slot->ids.clear();
            return false;
        }
        slot->resizeIds(ownBindings_.size());
        ++uploads_;
    }
    const float wanted = frame();
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < ownBindings_.size(); ++i) {
        const GeometryBinding& binding = ownBindings_[i];
        const std::uint32_t bytes = streamBytes(*binding.stream);
        if (fill) {
            slot->ids[i] = binding.stream->changeCounter();
            binding.stream->writeFrame(std::span<std::uint8_t>(mapped + offset, bytes), wanted);
        }
        slot->renderable->bindVertexBuffer(binding.attributeIndex, binding.location, slot->buffer.get(), offset);
        offset += bytes;
    }
    if (fill)
        slot->buffer->unmap();
    return true;
}

void GeometryCache::bindBufferStreams()
{
    GeometryCacheSlot* slot = currentSlot();
    if (slot->renderable == nullptr)
        return;
    IGraphics* graphics = getGraphics();
    for (const GeometryBinding& binding : bufferBindings_) {
        const VertexStream& stream = *binding.stream;
        CvBuffer* buffer = vertexBufferRegistry().at(stream.bufferId());
        if (buffer == nullptr)
            continue;
        const Keyframes keys = keyframesAt(stream, frame());
        std::uint32_t keyframe = keys.next;
        if (binding.blendBase) {
            keyframe = keys.current;
            if (graphics != nullptr)
                graphics->animationBlend = keys.blend;
        }
        // Keyframes lie one after another from the stream's source offset: source 4096, keyframe 2
        // and 1200 bytes per keyframe give 6496. The keyframe is widened first so that the product
        // is computed in 64 bits.
        const std::uint64_t offset = stream.source() + std::uint64_t { keyframe } * streamBytes(stream);
        slot->renderable->bindVertexBuffer(binding.attributeIndex, binding.location, buffer, offset);
    }
}
