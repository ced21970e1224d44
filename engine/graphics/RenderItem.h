// RenderItem: one drawable's draw record - its render state, the geometry whose streams feed
// the program, the index range to draw and the geometry cache the streams are uploaded into -
// and the owned-or-borrowed references that hold those parts.
//
// Items are built and submitted on the game thread and uploaded and drawn by the render
// queues on the render thread, under the graphics lock.
#pragma once

#include "engine/graphics/RenderState.h"

#include <cstdint>
#include <cstdlib>

class Geometry;
class GeometryCache;
class RenderLayer;
class RenderOwner;
class RenderQueue;
struct IndexRange;

// How an owned part is released.
enum ReleaseKind : std::uint16_t {
    RELEASE_DELETE = 1,
    RELEASE_DELETE_ARRAY = 2,
    RELEASE_FREE = 3,
};

// A pointer that may own its object; releasing a borrowed one does nothing.
template <typename T> class OwnedOrBorrowed {
public:
    OwnedOrBorrowed() = default;
    ~OwnedOrBorrowed() { reset(); }
    OwnedOrBorrowed(const OwnedOrBorrowed&) = delete;
    OwnedOrBorrowed& operator=(const OwnedOrBorrowed&) = delete;

    void own(T* object, std::uint16_t kind = RELEASE_DELETE)
    {
        reset();
        pointer_ = object;
        releaseKind_ = kind;
        owned_ = object != nullptr ? 1 : 0;
    }
    void borrow(T* object)
    {
        reset();
        pointer_ = object;
        owned_ = 0;
    }
    void reset()
    {
        if (owned_ != 0 && pointer_ != nullptr) {
            switch (releaseKind_) {
            case RELEASE_DELETE_ARRAY:
                delete[] pointer_;
                break;
            case RELEASE_FREE:
                pointer_->~T();
                std::free(pointer_);
                break;
            default:
                delete pointer_;
                break;
            }
        }
        pointer_ = nullptr;
        owned_ = 0;
    }
    T* get() const { return pointer_; }
    bool owned() const { return owned_ != 0; }
    std::uint16_t releaseKind() const { return releaseKind_; }

private:
    T* pointer_ = nullptr;
    std::uint16_t releaseKind_ = RELEASE_DELETE;
    std::uint8_t owned_ = 0;
};

class RenderItem {
public:
    RenderItem();
    ~RenderItem();
    RenderItem(const RenderItem&) = delete;
    RenderItem& operator=(const RenderItem&) = delete;

    // Releases every part held, then takes the given ones (borrowed) or makes owned ones:
    // a cache of `ringSize` slots, an empty geometry (none with `customDraw`) and a default
    // index range.
    void setGeometry(int ringSize, Geometry* geometry, IndexRange* range, GeometryCache* cache, bool customDraw,
        std::uint8_t customValue);
    // Slots of an owned cache go to the deferred release.
    void releaseGeometryData();
    void copyRenderState(const RenderState& other, int tag);
    // Hands the item to its state's queue, or to the layer's nested queue of that index.
    void submit(int nestedIndex, RenderLayer* layer);
    // Custom-draw items: the owner writes its vertices into the next slot.
    void uploadCustomVertices();
    // Uploads when needed and draws (see the source file); false when nothing was drawn.
    bool draw();
    // Whether this item and `other` cannot share a batch.
    bool breaksBatch(const RenderItem* other) const;
    // Whether both draw with equal state (every compared field and the blending and
    // discrete-alpha class flags); `other` must not be null.
    bool sameDrawState(const RenderItem* other) const;

    std::array<std::uint64_t, 2> queueWords {};
    std::uint16_t queueShort = 0;
    std::int32_t frameStamp = -1;
    RenderQueue* nestedQueue = nullptr;
    std::uint32_t queueWord = 0;
    RenderOwner* owner = nullptr;
    std::int32_t batchLimit = 0;
    std::int32_t batchLimitPair = -1;
    RenderState state;
    OwnedOrBorrowed<IndexRange> indexRange;
    OwnedOrBorrowed<Geometry> geometry;
    OwnedOrBorrowed<GeometryCache> cache;
    std::uint8_t customDraw = 0;
    std::uint8_t customValue = 0;
    // The frame's queue links: the next item in the queue's list and in its draw record.
    RenderItem* queueNext = nullptr;
    RenderItem* recordNext = nullptr;
    // Set: the item's geometry may be written into the frame's shared buffers.
    std::uint8_t sharedBuffer = 0;
    // Set by owners whose combined scale differs between the axes (normals need rescaling).
    std::uint8_t nonUniformScale = 0;
    // The depth key of sorted queues (larger keys are drawn first).
    float sortKey = 0.0f;
    // The vertices and primitives the item adds to a merged draw (`batchLimit` holds the
    // vertex count).
    std::int32_t vertexCount() const { return batchLimit; }
    std::int32_t primitiveCount() const;

private:
    void releaseParts();
    // Issues the draw call of the index range through the slot's renderable.
    void drawRange(class CvRenderableObject* renderable);
};
