// Vertex streams: storage, format, change tracking and keyframe blending.
#include "engine/graphics/VertexStream.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/VertexKernels.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/Geometry.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Scratch for blends of 3-byte and 6-byte elements before they are widened; kept between
// frames. Frames are written on the render thread only.
std::vector<std::uint8_t>& blendScratch()
{
    static std::vector<std::uint8_t> scratch;
    return scratch;
}

} // namespace

std::uint8_t vertexTypeSize(std::uint8_t typeCode)
{
    // Codes above 7 give 0, a size that no valid type has.
    static constexpr std::uint8_t sizes[] = { 1, 1, 2, 2, 4, 4, 4, 4 };
    return typeCode < 8 ? sizes[typeCode] : 0;
}

VertexStream::VertexStream()
{
    reset();
}

VertexStream::~VertexStream()
{
    // clear() must run while owner_ is still set, since it counts the loss on the geometry through
    // touchOwner().
    clear();
    owner_.reset();
}

bool VertexStream::init(
    std::uint8_t kind, std::uint8_t type, std::uint8_t components, std::uint32_t count, bool normalised)
{
    // A stream set up again frees what it held instead of forgetting it.
    data_.reset();
    // This also drops the keyframe setup and the buffer binding, so those must be set after init;
    // the owner is kept. No storage is made here: count_ is only recorded, and allocate() later
    // sizes the block from it.
    reset();
    kind_ = kind;
    count_ = count;
    return setFormat(type, components, normalised);
}

void VertexStream::reset()
{
    // The block is forgotten, not freed, as the name says: callers use it after handing
    // the block to someone else.
    (void)data_.release();
    count_ = 0;
    capacity_ = 0;
    timeline_ = nullptr;
    keyframeMap_.clear();
    // One rather than zero, because bytesFor multiplies by it.
    keyframeCount_ = 1;
    kind_ = noKind;
    elementSize_ = 0;
    paddedElementSize_ = 0;
    fixed_ = 0;
    changeCounter_ = 0;
    format_ = 0;
    bufferId_ = 0;
    source_ = 0;
}

bool VertexStream::setFormat(std::uint8_t type, std::uint8_t components, bool normalised)
{
    if (type > 7 || components < 1 || components > 4) {
        logMessage("VertexStream::setFormat - invalid format (type %u, %u components)", type, components);
        // With an element size of 0 bytesFor returns 0, so a stream whose format was rejected gets
        // no storage.
        elementSize_ = 0;
        paddedElementSize_ = 0;
        format_ = 0;
        return false;
    }
    elementSize_ = static_cast<std::uint8_t>(vertexTypeSize(type) * components);
    // Rounds up to a multiple of 4: 3 bytes become 4, 6 become 8, and 12 stay 12.
    const auto padded = static_cast<std::uint8_t>((elementSize_ + 3) & ~3);
    if (padded != paddedElementSize_) {
        paddedElementSize_ = padded;
        touchOwner();
    }
    // Bits 0-2 hold the type, 4-6 the components, 7 the normalised flag, 8 marks a valid format,
    // and updateStride fills the stride from bit 9 up. Type 5 with 3 components, not normalised,
    // gives 0x135; its packed stride of 12 makes that 0x1935.
    format_ = static_cast<std::uint16_t>(type | (components << 4) | (normalised ? 0x80 : 0) | 0x100);
    updateStride();
    return true;
}

void VertexStream::updateStride()
{
    // Memory holds elements tightly packed, while a bound buffer is read with the padding that
    // writeFrame produces: a 6-byte element has stride 6 in memory and 8 in a buffer. Call this
    // after each change of bufferId_ or of the element sizes, or format_ keeps a stale stride.
    const std::uint8_t stride = bufferId_ != 0 ? paddedElementSize_ : elementSize_;
    format_ = static_cast<std::uint16_t>((format_ & 0x01FF) | (stride << 9));
}

void VertexStream::touch()
{
    // Marks a change in this stream alone; touchOwner marks one on the geometry that owns it.
    ++changeCounter_;
}

void VertexStream::touchOwner()
{
    if (Geometry* geometry = owner_.get()) {
        ++geometry->changeCounter;
    }
}

std::size_t VertexStream::bytesFor(std::uint32_t elements) const
{
    // Computed in 64 bits so that the product cannot wrap. It covers all keyframes: 100 elements
    // of 12 bytes with 3 keyframes need 3600 bytes. A size beyond the limit comes back as 0, which
    // reserve treats as a failure.
    const std::uint64_t bytes = std::uint64_t { elements } * elementSize_ * keyframeCount_;
    return bytes > std::numeric_limits<std::size_t>::max() / 2 ? 0 : static_cast<std::size_t>(bytes);
}

void VertexStream::clear()
{
    data_.reset();
    count_ = 0;
    capacity_ = 0;
    bufferId_ = 0;
    source_ = 0;
    // With the buffer gone the stride returns to the packed size. The type and components,
    // timeline_ and keyframeCount_ are kept.
    updateStride();
    keyframeMap_.clear();
    touch();
    touchOwner();
}

void VertexStream::setBuffer(const CvBuffer* buffer, std::uint64_t offset)
{
    // A buffer whose slot is 0 counts as none, and source_ then holds the address of the memory
    // block instead of an offset. The address is taken at this call, so bind again after the block
    // is replaced.
    if (buffer != nullptr && buffer->slot() != 0) {
        bufferId_ = buffer->slot();
        source_ = offset;
    } else {
        bufferId_ = 0;
        source_ = reinterpret_cast<std::uintptr_t>(data_.get());
    }
    updateStride();
    touchOwner();
}

void VertexStream::setExternalData(std::uint16_t keyframeCount, const KeyframeTimeline* timeline)
{
    // Set this before allocating, as bytesFor sizes the block by keyframeCount_. The timeline is
    // only pointed to and must outlive its use here.
    keyframeCount_ = keyframeCount == 0 ? 1 : keyframeCount;
    timeline_ = timeline;
}

void VertexStream::setKeyframeMap(std::vector<std::uint16_t> map)
{
    // Entry i is the keyframe block that slot i of the timeline reads, so several slots can share
    // one block.
    keyframeMap_ = std::move(map);
}

bool VertexStream::resize(std::uint32_t count)
{
    // The present elements are discarded; grow() and truncate() are the calls that keep them.
    data_.reset();
    count_ = count;
    return allocate();
}

bool VertexStream::allocate()
{
    const std::size_t bytes = bytesFor(count_);
    // malloc leaves the elements unset, so the caller has to fill them before they are read.
    data_.reset(bytes > 0 ? static_cast<std::uint8_t*>(std::malloc(bytes)) : nullptr);
    if (bytes > 0 && data_ == nullptr) {
        logMessage("VertexStream::allocate - cannot allocate %u elements", count_);
        count_ = 0;
    }
    capacity_ = data_ != nullptr ? count_ : 0;
    touch();
    touchOwner();
    return count_ == 0 || data_ != nullptr;
}

void VertexStream::adoptData(void* block, std::uint32_t count, std::uint32_t capacity)
{
    // Takes ownership of the block and frees the one held before. The new block must come from
    // malloc, like those made here, and have room for capacity elements.
    data_.reset(static_cast<std::uint8_t*>(block));
    count_ = count;
    capacity_ = capacity;
    touch();
    touchOwner();
}

void VertexStream::releaseData()
{
    // Frees the memory copy but keeps count_, the format and the buffer binding, and marks no
    // change. Until there is a block again, writeFrame fails for a non-empty stream.
    data_.reset();
}

void VertexStream::clearCount()
{
    // The block and its capacity stay for refilling, unlike in clear().
    count_ = 0;
    touch();
    touchOwner();
}

bool VertexStream::reserve(std::uint32_t capacity)
{
    if (capacity_ >= capacity) {
        return true;
    }
    const std::size_t bytes = bytesFor(capacity);
    // The old block is let go only after the copy, so a failed allocation leaves the stream as it
    // was. Capacity becomes exactly what was asked, with no spare: reserve the total before a long
    // run of appends, or each one copies the stream again.
    Block block(bytes > 0 ? static_cast<std::uint8_t*>(std::malloc(bytes)) : nullptr);
    if (block == nullptr) {
        logMessage("VertexStream::reserve - cannot allocate %u elements", capacity);
        return false;
    }
    if (data_ != nullptr && count_ > 0) {
        std::memcpy(block.get(), data_.get(), bytesFor(count_));
    }
    data_ = std::move(block);
    capacity_ = capacity;
    return true;
}

void VertexStream::truncate(std::uint32_t count)
{
    if (count >= count_) {
        return;
    }
    // The block is not shrunk, so growing back within the capacity needs no allocation. The owner
    // is told only when nothing is left.
    count_ = count;
    touch();
    if (count == 0) {
        touchOwner();
    }
}

bool VertexStream::grow(std::uint32_t count)
{
    if (count_ >= count) {
        return true;
    }
    if (!reserve(count)) {
        return false;
    }
    // The added elements hold whatever the block contained; the caller must write them.
    count_ = count;
    touch();
    return true;
}

template <std::size_t N, typename T> void VertexStream::appendElement(const T (&values)[N])
{
    // The copy below writes sizeof(values) bytes at a multiple of elementSize_, so the two must
    // agree or elements would overlap or leave gaps.
    KM_ASSERT(components() == N && vertexTypeSize(type()) == sizeof(T),
        "VertexStream::appendElement - the element does not match the stream's type");
    // Without room the element is dropped and the count stays as it was.
    if (!reserve(count_ + 1)) {
        return;
    }
    std::memcpy(data_.get() + std::size_t { count_ } * elementSize_, values, sizeof(values));
    ++count_;
    touchOwner();
}

void VertexStream::append1f(float x)
{
    const float v[] = { x };
    appendElement(v);
}
void VertexStream::append2f(float x, float y)
{
    const float v[] = { x, y };
    appendElement(v);
}
void VertexStream::append3f(float x, float y, float z)
{
    const float v[] = { x, y, z };
    appendElement(v);
}
void VertexStream::append3b(std::uint8_t x, std::uint8_t y, std::uint8_t z)
{
    const std::uint8_t v[] = { x, y, z };
    appendElement(v);
}
void VertexStream::append4b(std::uint8_t x, std::uint8_t y, std::uint8_t z, std::uint8_t w)
{
    const std::uint8_t v[] = { x, y, z, w };
    appendElement(v);
}

void VertexStream::removeRange(std::uint32_t first, std::uint32_t number)
{
    if (first >= count_ || number == 0) {
        return;
    }
    // Written as a subtraction so that a huge number cannot overflow first + number. With 10
    // elements, first 8 and number 5, it becomes 2.
    if (number > count_ - first) {
        number = count_ - first;
    }
    // Removing everything frees the block, while a partial removal keeps the capacity.
    if (first == 0 && number == count_) {
        data_.reset();
        capacity_ = 0;
        count_ = 0;
    } else {
        std::uint8_t* base = data_.get();
        const std::size_t tail = std::size_t { count_ - first - number } * elementSize_;
        // The tail slides down over the gap, and source and destination may overlap, which memcpy
        // does not allow.
        std::memmove(
            base + std::size_t { first } * elementSize_, base + std::size_t { first + number } * elementSize_, tail);
        count_ -= number;
    }
    touch();
    touchOwner();
}

void VertexStream::setOwner(Geometry* geometry)
{
    // A nonzero fixed_ pins the present owner, and the request is ignored.
    if (fixed_ != 0) {
        return;
    }
    owner_.set(geometry);
}

bool VertexStream::writeFrame(std::span<std::uint8_t> destination, float frame) const
{
    const std::size_t count = count_;
    // An empty stream succeeds with nothing written, while missing data or a short destination
    // fails. Room is needed for padded elements: 100 of 6 bytes take 800.
    if (destination.size() < count * paddedElementSize_ || data_ == nullptr || count == 0) {
        return count == 0;
    }
    const std::uint8_t* source = data_.get();
    const std::size_t elementBytes = elementSize_;
    const std::size_t values = count * components();

    // Which keyframe block (or pair of blocks) the frame reads. Timeline and map come from
    // model files: every index is checked before it is used.
    const std::uint8_t* from = source;
    const std::uint8_t* to = nullptr;
    float t = 0.0f;
    if (keyframeCount_ > 1 && timeline_ != nullptr && !keyframeMap_.empty() && timeline_->frameCount() > 0) {
        // NaN and infinity read frame 0; other values are clamped, so a frame past the end holds
        // the last one.
        float f = std::isfinite(frame) ? frame : 0.0f;
        f = std::fmin(std::fmax(f, 0.0f), static_cast<float>(timeline_->frameCount() - 1));
        const std::size_t frameIndex = static_cast<std::size_t>(std::floor(f));
        // Example: slots at frames 0 and 10, map { 0, 1 }, frame 4. Slot 0 selects block 0, the
        // next slot selects block 1, and t is (4 - 0) / (10 - 0) = 0.4.
        const std::size_t slot = timeline_->slotOfFrame[frameIndex];
        const bool slotKnown = slot < keyframeMap_.size() && slot < timeline_->frameOfSlot.size();
        // An unknown slot falls back to block 0, the start of the data.
        const std::uint16_t k0 = slotKnown ? keyframeMap_[slot] : 0;
        if (k0 < keyframeCount_) {
            from = source + std::size_t { k0 } * count * elementBytes;
        }
        if (slotKnown && k0 + 1 < keyframeCount_ && slot + 1 < keyframeMap_.size()
            && slot + 1 < timeline_->frameOfSlot.size()) {
            const float slotFrame = timeline_->frameOfSlot[slot];
            const float nextFrame = timeline_->frameOfSlot[slot + 1];
            const std::uint16_t k1 = keyframeMap_[slot + 1];
            // A frame within 0.01 of its slot is read unblended, as are two slots sharing a block.
            // Requiring nextFrame > slotFrame also keeps the division below from having a zero
            // divisor.
            if (std::fabs(f - slotFrame) >= 0.01f && k1 != k0 && k1 < keyframeCount_ && nextFrame > slotFrame) {
                to = source + std::size_t { k1 } * count * elementBytes;
                t = (f - slotFrame) / (nextFrame - slotFrame);
            }
        }
    }

    const bool padded = elementSize_ != paddedElementSize_;
    std::uint8_t* blended = destination.data();
    // Blending yields packed elements. If they still need widening they go through the scratch
    // block, which grows but never shrinks; otherwise they are written straight to the
    // destination.
    if (to != nullptr && padded) {
        std::vector<std::uint8_t>& scratch = blendScratch();
        if (scratch.size() < count * elementBytes) {
            scratch.resize(count * elementBytes);
        }
        blended = scratch.data();
    }
    if (to != nullptr) {
        // The blends count single values, not elements: 100 elements of 3 components are 300
        // values.
        switch (type()) {
        case VERTEX_INT8:
            lerpInt8Array(reinterpret_cast<const std::int8_t*>(from), reinterpret_cast<const std::int8_t*>(to),
                reinterpret_cast<std::int8_t*>(blended), values, t);
            break;
        case VERTEX_INT16:
            lerpInt16Array(reinterpret_cast<const std::int16_t*>(from), reinterpret_cast<const std::int16_t*>(to),
                reinterpret_cast<std::int16_t*>(blended), values, t);
            break;
        case VERTEX_FLOAT:
            lerpFloatArray(reinterpret_cast<const float*>(from), reinterpret_cast<const float*>(to),
                reinterpret_cast<float*>(blended), values, t);
            break;
        default:
            // No blend exists for this type: streams of it should not be keyed.
            return false;
        }
        from = blended;
    }
    if (!padded) {
        // A blend without padding has already filled the destination; only an unblended block
        // still needs copying.
        if (from != destination.data()) {
            std::memcpy(destination.data(), from, count * elementBytes);
        }
        return true;
    }
    if (components() == 3 && vertexTypeSize(type()) == 1) {
        expandInt8Vec3(
            reinterpret_cast<const std::int8_t*>(from), reinterpret_cast<std::int8_t*>(destination.data()), count);
    } else if (components() == 3 && vertexTypeSize(type()) == 2) {
        expandInt16Vec3(
            reinterpret_cast<const std::int16_t*>(from), reinterpret_cast<std::int16_t*>(destination.data()), count);
    } else {
        // Other padded layouts (1 or 2 bytes, a 2-byte pair): one element per padded slot.
        for (std::size_t i = 0; i < count; ++i) {
            // Only the element's own bytes are copied, so the padding keeps whatever the
            // destination held.
            std::memcpy(destination.data() + i * paddedElementSize_, from + i * elementBytes, elementBytes);
        }
    }
    return true;
}
