// The render queue base: the items a frame submits, merged into draw records (from the shared
// record pool), counted, written into the frame's shared buffers, uploaded and drawn; the
// queue kinds derive from it and give the order.
#pragma once

#include "engine/graphics/ShaderKey.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CvBuffer;
class CvIndexBuffer;
class CvShader;
class RenderCamera;
class RenderItem;
class RenderState;
class ShaderStateController;

// One merged draw: consecutive items of equal draw state, drawn with the last item's state.
struct DrawRecord {
    static constexpr int maxSubBatches = 4;
    struct SubBatch {
        std::int32_t vertexCount = 0;
        std::int32_t primitiveCount = 0;
        std::int32_t verticesWritten = 0;
        std::int32_t trianglesWritten = 0;
    };

    std::int32_t itemCount = 0;
    RenderItem* firstItem = nullptr;
    RenderItem* lastItem = nullptr;
    RenderState* state = nullptr;
    DrawRecord* next = nullptr;
    std::uint8_t sequenceStart = 0;
    // Whether the record's geometry goes into the frame's shared buffers (else its single
    // item draws itself).
    std::uint8_t shared = 0;
    std::int32_t indexOffset = 0;
    std::int32_t vertexOffset = 0;
    CvIndexBuffer* indexBuffer = nullptr;
    CvBuffer* vertexBuffer = nullptr;
    std::int32_t subBatchCount = 0;
    std::array<SubBatch, maxSubBatches> subBatches {};
    // Sub-batches the items added so far need, and the vertices of the last one.
    std::int32_t plannedSubBatches = 0;
    std::int32_t plannedVertices = 0;
    // Vertices and primitives of all items, summed as they are added; set when an item's
    // vertex count lies outside 0 to 65530 (the sub-batches are then found item by item).
    std::int32_t totalVertices = 0;
    std::int32_t totalPrimitives = 0;
    std::uint8_t unevenCounts = 0;
};

// The process-wide pool of draw records ("RenderQueueSubBatchMemoryPool"): blocks of 512
// records chained into a free list, never freed before exit.
class DrawRecordPool {
public:
    static constexpr int blockRecords = 512;
    static constexpr const char* poolName = "RenderQueueSubBatchMemoryPool";

    static DrawRecordPool& instance();
    // A cleared record, or null when no further block can be had.
    DrawRecord* take();
    void give(DrawRecord* record);
    int inUse() const { return inUse_; }
    std::size_t blockCount() const { return blocks_.size(); }
    // Tests: at most `blocks` blocks may exist (-1: no bound); empties the pool first.
    void resetForTests(int blockLimit = -1);

private:
    std::vector<std::unique_ptr<DrawRecord[]>> blocks_;
    DrawRecord* free_ = nullptr;
    int inUse_ = 0;
    int blockLimit_ = -1;
};

// Where the items of a sub-batch write: indices (16-bit, the base vertex added) and one array
// per vertex attribute id; the ends bound what the queue counted.
struct WriteCursor {
    std::int32_t baseVertex = 0;
    std::uint16_t* indices = nullptr;
    std::uint16_t* indexEnd = nullptr;
    std::array<std::uint8_t*, 18> vertices {};
    std::array<std::uint8_t*, 18> vertexEnds {};
};

// Walks a queue's items in drawing order; `boundary` is true when the current item cannot
// share a draw record with the previous one.
struct RenderQueueIterator {
    virtual ~RenderQueueIterator() = default;
    RenderItem* current = nullptr;
    RenderItem* previous = nullptr;
    bool boundary = false;
    // Occluder groups: the group index and its fill colour (-1: none).
    std::int32_t group = 0;
    std::int32_t fillColor = -1;
};

// Layers register their queues by layer tag (`registerRenderQueue`); render states find
// them by class flags (`findRenderQueue`). The base queue holds no items; the kinds derive
// from it.
class RenderQueue {
public:
    // Vertices of one sub-batch: every index stays within 16 bits.
    static constexpr int maxSubBatchVertices = 65530;

    RenderQueue(std::string name, std::uint32_t flagsMask)
        : name_(std::move(name))
        , flagsMask_(flagsMask)
    {
    }
    virtual ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Takes an item for the frame.
    virtual void addItem(RenderItem* /*item*/) { }
    // Ordered queues stamp the next added item with the frame counter.
    virtual void beginSequence() { }
    // Ordered queues stamp no item until the next `beginSequence`.
    virtual void endSequence() { }
    // Drops the queued items of the frame and sets the empty flag.
    virtual void clear() { empty_ = true; }
    void setStateKey(const ShaderKey& key) { keyBits = key; }
    // The built-in shader and the controller its drawables use.
    void setProgram(int builtinIndex, int controllerIndex);
    // Returns every draw record to the pool.
    void releaseRecords();
    // Builds the frame's draw records; returns (index bytes, vertex bytes) of the merged
    // geometry.
    virtual std::pair<std::int32_t, std::int32_t> countGeometry();
    // Writes the counted geometry at the running offsets (advanced by the counts); with null
    // mapped areas the records remember their places but nothing is written.
    virtual void writeGeometry(CvIndexBuffer* indexBuffer, CvBuffer* vertexBuffer, std::uint8_t* indexBase,
        std::uint8_t* vertexBase, std::int32_t& indexOffset, std::int32_t& vertexOffset);
    // Single custom-draw items upload their own vertices.
    virtual void uploadGeometry();
    // Draws the records in order. `maskReset` is consumed by the first depth-tested record.
    virtual void render(bool& maskReset, bool recycle);
    virtual std::unique_ptr<RenderQueueIterator> newIterator();
    virtual void resetIterator(RenderQueueIterator& iterator);
    virtual void advanceIterator(RenderQueueIterator& iterator);
    virtual void drawRecord(DrawRecord* record, bool clearStencilFirst);

    const std::string& name() const { return name_; }
    // A queue takes render states whose class flags contain every bit of the mask.
    std::uint32_t flagsMask() const { return flagsMask_; }
    bool empty() const { return empty_; }
    DrawRecord* records() const { return records_; }
    std::int32_t countedIndexBytes() const { return indexBytes_; }
    std::int32_t countedVertexBytes() const { return vertexBytes_; }
    // The cursor of the sub-batch being written, else null.
    WriteCursor* writeCursor() const { return cursor_; }
    // The program the record being written is laid out for.
    CvShader* writeProgram() const { return writeProgram_; }

    // The program a record's geometry is laid out for: its state's program, without position
    // interpolation.
    static CvShader* recordProgram(const DrawRecord& record);
    // Bytes one vertex of the program takes in the frame buffers (all attribute arrays).
    static std::int32_t frameVertexBytes(const CvShader* program);
    // Bytes one vertex of an attribute id takes in its array.
    static std::int32_t attributeBytes(int id);

    // What the queue's drawables are drawn with (their states bind it unless they carry a
    // custom shader).
    CvShader* shader = nullptr;
    ShaderStateController* controller = nullptr;
    ShaderKey keyBits;
    // Depth settings of its draws: the test and write flags, a byte that forbids writes
    // whatever else says, and the depth compare code.
    bool depthTest = true;
    bool depthWrite = true;
    std::uint8_t noDepthWrite = 0;
    std::uint8_t depthCompare = 1;
    // The pipeline group (bits 4-5 of the pipeline index) and the queue's own pipeline word.
    std::uint8_t pipelineGroup = 0;
    std::uint32_t pipelineWord = 0;
    // The stencil reference, write mask, read mask and compare code of the queue's word.
    std::uint32_t pipelineStencil = 0;
    // Stencil masks of the queue mark the stencil only where they pass the depth test.
    bool depthSortedMasks = false;
    // A byte whose meaning lies with the queue kind.
    std::uint8_t optionByte = 0;
    // Whether items may go into nested queues of their layer.
    bool takesNestedQueues = false;
    // When set, the stencil and masks are cleared before the first depth-tested record.
    std::uint16_t maskReset = 0;
    // The camera that draws the queue, or none.
    RenderCamera* camera = nullptr;

protected:
    void markFilled() { empty_ = false; }
    // Forgets the chain whose records went back to the pool one by one.
    void forgetRecords() { records_ = nullptr; }
    // Logs `text` once per drawn frame for this queue and kind of overflow.
    void logOverflowOnce(int kind, const char* text);

private:
    DrawRecord* openRecord(RenderItem* item, DrawRecord* after);
    void appendToRecord(DrawRecord* record, RenderItem* item);
    void closeRecord(DrawRecord* record);
    static void addCounts(DrawRecord* record, const RenderItem* item);
    bool needsOwnRecord(const RenderItem* item) const;
    bool exceedsSubBatches(const DrawRecord* record, const RenderItem* item) const;
    void writeRecord(DrawRecord& record, std::uint8_t* indexBase, std::uint8_t* vertexBase);

    std::string name_;
    std::uint32_t flagsMask_;
    DrawRecord* records_ = nullptr;
    std::int32_t indexBytes_ = 0;
    std::int32_t vertexBytes_ = 0;
    WriteCursor* cursor_ = nullptr;
    CvShader* writeProgram_ = nullptr;
    bool empty_ = true;
    // Frame counter value at which each overflow kind was last logged.
    std::array<std::int32_t, 4> overflowLogged_ { -1, -1, -1, -1 };
};
