// One vertex attribute's data: a typed, counted element array in memory or placed in a GPU
// vertex buffer, optionally with keyed frames that are blended over time.
//
// Layout: `count` elements of `elementSize` bytes, repeated once per keyframe (keyframe k
// starts at element k x count). The padded element size is the element size raised to a
// multiple of 4, the stride of the stream inside a GPU buffer.
//
// Change tracking: the stream's own change counter moves with replacements, resizes and
// clears; every change of data or layout also moves the owner geometry's counter, which the
// render items compare to know when to rebind.
#pragma once

#include "engine/core/WeakReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

class CvBuffer;
class Geometry;

// A shared keyframe timeline (owned by the model that the frames come from).
struct KeyframeTimeline {
    // Slot of each frame, and the frame of each slot.
    std::vector<std::uint16_t> slotOfFrame;
    std::vector<std::uint16_t> frameOfSlot;

    std::int32_t frameCount() const { return static_cast<std::int32_t>(slotOfFrame.size()); }
    std::int32_t slotCount() const { return static_cast<std::int32_t>(frameOfSlot.size()); }
};

// Vertex element type codes.
enum VertexTypeCode : std::uint8_t {
    VERTEX_INT8 = 0,
    VERTEX_UINT8 = 1,
    VERTEX_INT16 = 2,
    VERTEX_UINT16 = 3,
    VERTEX_INT32 = 4,
    VERTEX_UINT32 = 5,
    VERTEX_FLOAT = 6,
    VERTEX_OTHER32 = 7,
};

// Byte size of one component of a type code (0 for codes above 7).
std::uint8_t vertexTypeSize(std::uint8_t typeCode);

// Not copyable: the data block and the owner link belong to this stream.
class VertexStream {
public:
    static constexpr std::uint8_t noKind = 255;

    VertexStream();
    ~VertexStream();
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;

    // An empty stream of a kind and format with `count` stored (nothing allocated; data held
    // before is freed).
    // Returns false (and leaves the format cleared) for a type above 7 or a component count
    // outside 1-4.
    bool init(std::uint8_t kind, std::uint8_t type, std::uint8_t components, std::uint32_t count, bool normalised);
    // Forgets data pointer, count, timeline and keyframe map without freeing, and clears the
    // layout; the owner stays.
    void reset();
    bool setFormat(std::uint8_t type, std::uint8_t components, bool normalised);
    // Frees the data and the keyframe map and forgets the GPU placement.
    void clear();

    // Places the stream in a GPU buffer at a byte offset; a null buffer or one without an id
    // returns the stream to its own data.
    void setBuffer(const CvBuffer* buffer, std::uint64_t offset);
    void setExternalData(std::uint16_t keyframeCount, const KeyframeTimeline* timeline);
    // The keyframe each timeline slot uses.
    void setKeyframeMap(std::vector<std::uint16_t> map);

    // Frees the data and allocates `count` elements (per keyframe) anew, contents undefined.
    // Returns false when the size does not fit in memory (the stream is then empty).
    bool resize(std::uint32_t count);
    bool allocate();
    // Takes ownership of a block made with malloc holding `capacity` elements, `count` used.
    void adoptData(void* block, std::uint32_t count, std::uint32_t capacity);
    void releaseData();
    void clearCount();
    bool reserve(std::uint32_t capacity);
    void truncate(std::uint32_t count);
    bool grow(std::uint32_t count);
    void append1f(float x);
    void append2f(float x, float y);
    void append3f(float x, float y, float z);
    void append3b(std::uint8_t x, std::uint8_t y, std::uint8_t z);
    void append4b(std::uint8_t x, std::uint8_t y, std::uint8_t z, std::uint8_t w);
    // Moves the change counters after the data was written in place.
    void markChanged()
    {
        touch();
        touchOwner();
    }
    // Removes elements [first, first + number), clamped to the count.
    void removeRange(std::uint32_t first, std::uint32_t number);
    // Joins a geometry (or none); a fixed stream never joins one.
    void setOwner(Geometry* geometry);

    // Writes the elements of an animation frame into `destination` with the padded element
    // size as stride. Returns false (writing nothing) when the destination is smaller than
    // count x padded size or the stream's type has no blend but its frames would need one.
    bool writeFrame(std::span<std::uint8_t> destination, float frame) const;

    std::uint32_t changeCounter() const { return changeCounter_; }
    std::uint8_t kind() const { return kind_; }
    std::uint8_t elementSize() const { return elementSize_; }
    std::uint8_t paddedElementSize() const { return paddedElementSize_; }
    std::uint8_t type() const { return static_cast<std::uint8_t>(format_ & 0x0F); }
    std::uint8_t components() const { return static_cast<std::uint8_t>((format_ >> 4) & 0x07); }
    bool normalised() const { return (format_ & 0x80) != 0; }
    std::uint8_t stride() const { return static_cast<std::uint8_t>(format_ >> 9); }
    std::uint16_t formatWord() const { return format_; }
    std::uint16_t bufferId() const { return bufferId_; }
    // The byte offset inside the GPU buffer when placed, else the data block's address.
    std::uint64_t source() const { return source_; }
    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint16_t keyframeCount() const { return keyframeCount_; }
    const KeyframeTimeline* timeline() const { return timeline_; }
    const std::vector<std::uint16_t>& keyframeMap() const { return keyframeMap_; }
    bool fixed() const { return fixed_ != 0; }
    void setFixed(bool fixed) { fixed_ = fixed ? 1 : 0; }
    Geometry* owner() const { return owner_.get(); }
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    // Counts a change made by writing through `data` (and tells the owning geometry).
    void touch();

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* block) const { std::free(block); }
    };
    using Block = std::unique_ptr<std::uint8_t, FreeDeleter>;

    void touchOwner();
    void updateStride();
    std::size_t bytesFor(std::uint32_t elements) const;
    template <std::size_t N, typename T> void appendElement(const T (&values)[N]);

    std::uint32_t changeCounter_ = 0;
    const KeyframeTimeline* timeline_ = nullptr;
    std::vector<std::uint16_t> keyframeMap_;
    std::uint16_t keyframeCount_ = 1;
    std::uint8_t kind_ = noKind;
    std::uint8_t elementSize_ = 0;
    std::uint8_t paddedElementSize_ = 0;
    std::uint8_t fixed_ = 0;
    std::uint64_t source_ = 0;
    std::uint16_t bufferId_ = 0;
    std::uint16_t format_ = 0;
    Block data_;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    WeakPointer<Geometry> owner_;
};
