/*
 * Groups a queue's render items into draw records, packs the geometry of shared records into
 * common index and vertex buffers, and draws them. countGeometry builds the record list and
 * returns the byte sizes, writeGeometry fills the caller's memory and moves its offsets on,
 * uploadGeometry serves lone items that keep their own vertices, and render draws the list.
 * Counting has to come first, and writing and uploading before drawing, since the later steps read
 * what the records hold. Counting, writing and drawing each derive sizes from recordProgram, so
 * they must agree on program and layout. Records come from one pool shared by the queues.
 */
#include "engine/graphics/RenderQueue.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/ShaderVocabulary.h"

#include <new>

namespace {

// Three 16-bit indices at 2 bytes each. Counting, writing and drawing all step by this value, so a
// change of index width must reach the three of them together.
constexpr int indexBytesPerTriangle = 6;
constexpr int trianglePrimitive = 4;
constexpr int indexType16 = 3;
constexpr std::uint16_t worldSpaceVariant = 1;
// The values index overflowLogged_, which gives each kind of overflow its own once-per-frame
// limit.
enum Overflow { OVERFLOW_POOL = 0, OVERFLOW_SPLIT = 1, OVERFLOW_OVERSIZED = 2 };

std::int32_t frameNumber()
{
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->frameCounter : 0;
}

bool depthTested(const RenderState* state)
{
    return state != nullptr && (state->pipelineFlags & PipelineState::DEPTH_TEST) != 0;
}

// Stands in for the owner of items that have none, so that writeRecord can call drawRenderItem
// without a separate path.
RenderOwner& neutralOwner()
{
    static RenderOwner owner;
    return owner;
}

} // namespace

// ---- the record pool ----------------------------------------------------------------------------

DrawRecordPool& DrawRecordPool::instance()
{
    static DrawRecordPool pool;
    return pool;
}

// Pops the head of the free list and adds a block when the list is empty. Returns null when the
// block limit is reached or the allocation fails; a negative limit means no limit. Callers must
// handle null, as countGeometry does by dropping the whole queue's records.
DrawRecord* DrawRecordPool::take()
{
    if (free_ == nullptr) {
        if (blockLimit_ >= 0 && static_cast<int>(blocks_.size()) >= blockLimit_)
            return nullptr;
        std::unique_ptr<DrawRecord[]> block(new (std::nothrow) DrawRecord[blockRecords]);
        if (block == nullptr)
            return nullptr;
        // Chained in block order: the first record is handed out first.
        for (int i = blockRecords - 1; i >= 0; --i) {
            block[static_cast<std::size_t>(i)].next = free_;
            free_ = &block[static_cast<std::size_t>(i)];
        }
        blocks_.push_back(std::move(block));
    }
    DrawRecord* record = free_;
    // The link has to be read before the record is reset, because the reset wipes next along with
    // whatever the previous user left behind.
    free_ = record->next;
    *record = DrawRecord {};
    ++inUse_;
    return record;
}

// Pushes the record on the head of the free list, so the one given back last is handed out first.
// This overwrites next: a caller walking a list must save the link beforehand.
void DrawRecordPool::give(DrawRecord* record)
{
    if (record == nullptr)
        return;
    record->next = free_;
    free_ = record;
    --inUse_;
}

// Frees the blocks themselves, so a record still held by a queue would dangle. Queues must have
// released their records before this runs.
void DrawRecordPool::resetForTests(int blockLimit)
{
    blocks_.clear();
    free_ = nullptr;
    inUse_ = 0;
    blockLimit_ = blockLimit;
}

// ---- the queue ----------------------------------------------------------------------------------

RenderQueue::~RenderQueue()
{
    // The records belong to the pool, not to the queue; without this they would stay counted as in
    // use and could not be handed out again.
    releaseRecords();
    camera = nullptr;
}

void RenderQueue::setProgram(int builtinIndex, int controllerIndex)
{
    shader = builtinShader(builtinIndex);
    controller = shaderStateController(controllerIndex);
}

void RenderQueue::releaseRecords()
{
    DrawRecordPool& pool = DrawRecordPool::instance();
    while (records_ != nullptr) {
        DrawRecord* next = records_->next;
        pool.give(records_);
        records_ = next;
    }
}

// Logs a kind of overflow at most once per frame for this queue, by remembering the frame number
// of its last message. Without it a crowded scene would repeat the error for every record.
void RenderQueue::logOverflowOnce(int kind, const char* text)
{
    const std::int32_t frame = frameNumber();
    std::int32_t& last = overflowLogged_[static_cast<std::size_t>(kind)];
    if (last == frame)
        return;
    last = frame;
    KM_LOG_ERROR("%s (queue \"%s\")", text, name_.c_str());
}

std::unique_ptr<RenderQueueIterator> RenderQueue::newIterator()
{
    return std::make_unique<RenderQueueIterator>();
}

void RenderQueue::resetIterator(RenderQueueIterator& iterator)
{
    iterator = RenderQueueIterator {};
}

// This version yields no following item: current becomes null, which ends the loop in
// countGeometry after the first item.
void RenderQueue::advanceIterator(RenderQueueIterator& iterator)
{
    iterator.previous = iterator.current;
    iterator.current = nullptr;
}

bool RenderQueue::needsOwnRecord(const RenderItem* item) const
{
    return item->vertexCount() > maxSubBatchVertices;
}

// True when the item would need a new sub-batch and the record has none left. With a limit of
// 65530 vertices and four sub-batches, a record whose fourth holds 60000 refuses an item of 10000
// but still takes one of 5000.
bool RenderQueue::exceedsSubBatches(const DrawRecord* record, const RenderItem* item) const
{
    if (record->plannedVertices + item->vertexCount() <= maxSubBatchVertices)
        return false;
    return record->plannedSubBatches >= DrawRecord::maxSubBatches;
}

// Takes a record from the pool, links it behind the given one, or makes it the list head when that
// is null, and starts its first sub-batch with the item. On null from the pool the list is left as
// it was.
DrawRecord* RenderQueue::openRecord(RenderItem* item, DrawRecord* after)
{
    DrawRecord* record = DrawRecordPool::instance().take();
    if (record == nullptr)
        return nullptr;
    if (after != nullptr)
        after->next = record;
    else
        records_ = record;
    record->itemCount = 1;
    record->firstItem = item;
    record->lastItem = item;
    // Set when the item carries the current frame's stamp. drawRecord turns it into a request for
    // a stencil clear.
    record->sequenceStart = item->frameStamp == frameNumber() ? 1 : 0;
    record->plannedSubBatches = 1;
    record->plannedVertices = item->vertexCount();
    addCounts(record, item);
    item->recordNext = nullptr;
    return record;
}

void RenderQueue::addCounts(DrawRecord* record, const RenderItem* item)
{
    const std::int32_t vertices = item->vertexCount();
    record->totalVertices += vertices;
    record->totalPrimitives += item->primitiveCount();
    // Marks a count that cannot sit in one sub-batch. writeRecord then avoids its shortcut, since
    // a total that looks small enough could hide a negative count.
    if (vertices < 0 || vertices > maxSubBatchVertices)
        record->unevenCounts = 1;
}

// Adds the item to the chain and plans sub-batches with the same greedy rule writeRecord follows
// later. Counts of 40000, 20000 and 10000 against a limit of 65530 give 60000 in the first
// sub-batch and open a second one with 10000. If the two rules drift apart, a record can need more
// sub-batches than it has, and its last items would not be written.
void RenderQueue::appendToRecord(DrawRecord* record, RenderItem* item)
{
    record->lastItem->recordNext = item;
    item->recordNext = nullptr;
    record->lastItem = item;
    ++record->itemCount;
    addCounts(record, item);
    if (record->plannedVertices + item->vertexCount() > maxSubBatchVertices) {
        ++record->plannedSubBatches;
        record->plannedVertices = item->vertexCount();
    } else {
        record->plannedVertices += item->vertexCount();
    }
}

void RenderQueue::closeRecord(DrawRecord* record)
{
    RenderItem* last = record->lastItem;
    // The last item's state speaks for the whole record. It is a pointer into the item, so the
    // item must outlive the record's draw.
    record->state = &last->state;
    const RenderItem* first = record->firstItem;
    const bool single = record->itemCount == 1;
    if (single && needsOwnRecord(first))
        logOverflowOnce(
            OVERFLOW_OVERSIZED, "RenderQueue::countGeometry - an item above 65530 vertices is drawn by itself");
    // Records of several items are shared; a lone item is shared when it permits batching and has
    // a shared buffer. An oversized item is excluded because its vertices could not all be reached
    // with 16-bit indices. Records left out add no bytes here, and drawRecord lets the item draw
    // itself.
    const bool counts = (!single || (first->state.noBatch == 0 && first->sharedBuffer != 0)) && !needsOwnRecord(first);
    record->shared = counts ? 1 : 0;
    if (!counts)
        return;
    indexBytes_ += indexBytesPerTriangle * record->totalPrimitives;
    vertexBytes_ += record->totalVertices * frameVertexBytes(recordProgram(*record));
}

// Rebuilds the record list from the iterator and returns index bytes first, vertex bytes second.
// Records left from an earlier count go back to the pool, so calling it again starts afresh.
std::pair<std::int32_t, std::int32_t> RenderQueue::countGeometry()
{
    indexBytes_ = 0;
    vertexBytes_ = 0;
    releaseRecords();
    if (empty_)
        return { 0, 0 };
    std::unique_ptr<RenderQueueIterator> it = newIterator();
    if (it->current == nullptr)
        return { 0, 0 };
    DrawRecord* record = openRecord(it->current, nullptr);
    while (record != nullptr) {
        advanceIterator(*it);
        RenderItem* item = it->current;
        if (item == nullptr)
            break;
        // An oversized item must stand alone, so the cut is made both before it and after it; the
        // check on lastItem covers the second case.
        bool boundary = it->boundary || needsOwnRecord(item) || needsOwnRecord(record->lastItem);
        if (!boundary && exceedsSubBatches(record, item)) {
            logOverflowOnce(OVERFLOW_SPLIT, "RenderQueue::countGeometry - a record over four sub-batches is split");
            boundary = true;
        }
        if (!boundary) {
            appendToRecord(record, item);
            continue;
        }
        // The record must be closed before the next one opens, as closing fixes its state and adds
        // its bytes to the totals.
        closeRecord(record);
        record = openRecord(item, record);
        if (record == nullptr)
            break;
    }
    // All or nothing: when the pool fails partway, the records already built are returned too and
    // the sizes go back to zero, so no caller reserves space for a half-built list.
    if (record == nullptr) {
        logOverflowOnce(OVERFLOW_POOL, "RenderQueue::countGeometry - the record pool cannot grow, nothing is drawn");
        releaseRecords();
        indexBytes_ = 0;
        vertexBytes_ = 0;
        return { 0, 0 };
    }
    closeRecord(record);
    return { indexBytes_, vertexBytes_ };
}

CvShader* RenderQueue::recordProgram(const DrawRecord& record)
{
    if (record.state == nullptr)
        return nullptr;
    // The state's program, not its per-item draw program: the merged items are written and
    // drawn in world space through the program whose pipeline the record's draw takes (a
    // global colour, for one, becomes a vertex colour there).
    CvShader* program = record.state->program != nullptr ? record.state->program : record.state->resolveProgram();
    if (program == nullptr || !program->key().bit0(KeyBit::POSITION_INTERPOLATE_ENABLED))
        return program;
    ShaderKey key = program->key();
    // Clears the position-interpolation bit and asks the base shader for that variant. If there is
    // none, the unchanged program is used, and since every step asks here, layout and draw still
    // match.
    key.w0 &= ~(1ull << KeyBit::POSITION_INTERPOLATE_ENABLED);
    CvShader* base = program->baseShader() != nullptr ? program->baseShader() : program;
    CvShader* plain = base->variant(key);
    return plain != nullptr ? plain : program;
}

// An id outside the descriptor table counts as 0 bytes, so it takes no room in the layout.
std::int32_t RenderQueue::attributeBytes(int id)
{
    if (id < 0 || id >= vertexAttributeCount)
        return 0;
    return vertexAttributeDescriptors[static_cast<std::size_t>(id)].strideBytes;
}

std::int32_t RenderQueue::frameVertexBytes(const CvShader* program)
{
    if (program == nullptr)
        return 0;
    std::int32_t bytes = 0;
    for (int a = 0; a < program->attributeCount(); ++a)
        bytes += attributeBytes(program->activeAttributes()[static_cast<std::size_t>(a)].id);
    return bytes;
}

// Places the records one after another and advances both offsets, so that the next caller
// continues behind this queue. A shared record with 100 triangles and 200 vertices of 24 bytes
// moves them by 600 and 4800. Records that are not shared get the offsets but use no space.
void RenderQueue::writeGeometry(CvIndexBuffer* indexBuffer, CvBuffer* vertexBuffer, std::uint8_t* indexBase,
    std::uint8_t* vertexBase, std::int32_t& indexOffset, std::int32_t& vertexOffset)
{
    if (indexBytes_ == 0 || vertexBytes_ == 0)
        return;
    for (DrawRecord* record = records_; record != nullptr; record = record->next) {
        record->indexBuffer = indexBuffer;
        record->vertexBuffer = vertexBuffer;
        record->indexOffset = indexOffset;
        record->vertexOffset = vertexOffset;
        if (record->shared == 0)
            continue;
        writeRecord(*record, indexBase, vertexBase);
        indexOffset += indexBytesPerTriangle * record->totalPrimitives;
        vertexOffset += record->totalVertices * frameVertexBytes(recordProgram(*record));
    }
}

// Splits the item chain into sub-batches and has each owner write its items through the cursor.
// Within a sub-batch each attribute has its own array, laid end to end in the program's attribute
// order; drawRecord binds them by the same arithmetic.
void RenderQueue::writeRecord(DrawRecord& record, std::uint8_t* indexBase, std::uint8_t* vertexBase)
{
    CvShader* program = recordProgram(record);
    if (program == nullptr)
        return;
    record.subBatchCount = 0;
    RenderItem* item = record.firstItem;
    std::int32_t indexAt = record.indexOffset;
    std::int32_t vertexAt = record.vertexOffset;
    const auto& attributes = program->activeAttributes();
    while (item != nullptr && record.subBatchCount < DrawRecord::maxSubBatches) {
        DrawRecord::SubBatch& sub = record.subBatches[static_cast<std::size_t>(record.subBatchCount++)];
        RenderItem* end = item;
        if (item == record.firstItem && record.unevenCounts == 0 && record.totalVertices <= maxSubBatchVertices) {
            // Every count lies within one sub-batch and so does their sum: the walk below would
            // take all items.
            sub.vertexCount = record.totalVertices;
            sub.primitiveCount = record.totalPrimitives;
            end = nullptr;
        }
        // The test for an empty sub-batch lets the first item in whatever its size, so the walk
        // always moves forward.
        while (
            end != nullptr && (sub.vertexCount == 0 || sub.vertexCount + end->vertexCount() <= maxSubBatchVertices)) {
            sub.vertexCount += end->vertexCount();
            sub.primitiveCount += end->primitiveCount();
            end = end->recordNext;
        }
        WriteCursor cursor;
        // Without target memory the sub-batches are still measured, but nothing is written and no
        // written triangles are added.
        if (indexBase != nullptr && vertexBase != nullptr) {
            cursor.indices = reinterpret_cast<std::uint16_t*>(indexBase + indexAt);
            cursor.indexEnd = cursor.indices + 3 * sub.primitiveCount;
            std::int32_t arrayAt = vertexAt;
            for (int a = 0; a < program->attributeCount(); ++a) {
                const int id = attributes[static_cast<std::size_t>(a)].id;
                if (id >= vertexAttributeCount)
                    continue;
                const std::int32_t bytes = sub.vertexCount * attributeBytes(id);
                cursor.vertices[static_cast<std::size_t>(id)] = vertexBase + arrayAt;
                cursor.vertexEnds[static_cast<std::size_t>(id)] = vertexBase + arrayAt + bytes;
                arrayAt += bytes;
            }
            // The cursor is a local, published through cursor_ while the owners write; it must be
            // cleared before the local goes out of scope.
            cursor_ = &cursor;
            writeProgram_ = program;
            for (RenderItem* it = item; it != end; it = it->recordNext) {
                RenderOwner* owner = it->owner != nullptr ? it->owner : &neutralOwner();
                std::int32_t vertices = 0;
                std::int32_t triangles = 0;
                owner->drawRenderItem(it, this, vertices, triangles);
                sub.verticesWritten += vertices;
                sub.trianglesWritten += triangles;
                // Moves on by the vertices really written, not the number reserved, so the next
                // item's indices start right behind them.
                cursor.baseVertex += vertices;
            }
            cursor_ = nullptr;
            writeProgram_ = nullptr;
        }
        indexAt += indexBytesPerTriangle * sub.primitiveCount;
        vertexAt += sub.vertexCount * frameVertexBytes(program);
        item = end;
    }
}

// Records with several items are skipped because writeRecord has already handled their vertices. A
// lone item that forbids batching or has no shared buffer uploads its own here, ahead of its draw
// in render.
void RenderQueue::uploadGeometry()
{
    for (DrawRecord* record = records_; record != nullptr; record = record->next) {
        if (record->itemCount > 1 || record->firstItem == nullptr)
            continue;
        RenderItem* item = record->firstItem;
        if (item->state.noBatch != 0 || item->sharedBuffer == 0)
            item->uploadCustomVertices();
    }
}

// Draws the records in list order. carriedReset is a stencil reset handed in by the caller: the
// first depth-tested record uses it up, and if there is none it stays true for whoever comes next.
// With recycle the records return to the pool as they are drawn; otherwise they stay for another
// pass.
void RenderQueue::render(bool& carriedReset, bool recycle)
{
    if (empty_)
        return;
    IGraphics* graphics = getGraphics();
    if (graphics != nullptr) {
        graphics->setCurrentCamera(camera);
        graphics->currentQueue = this;
    }
    for (DrawRecord* record = records_; record != nullptr;) {
        // Read before the draw because giving the record back overwrites next.
        DrawRecord* next = record->next;
        const bool clearFirst = carriedReset && depthTested(record->state);
        drawRecord(record, clearFirst);
        if (clearFirst)
            carriedReset = false;
        if (recycle)
            DrawRecordPool::instance().give(record);
        record = next;
    }
    // The records now belong to the pool; a kept head pointer would make releaseRecords give them
    // back twice.
    if (recycle)
        records_ = nullptr;
    if (graphics != nullptr)
        graphics->currentQueue = nullptr;
}

void RenderQueue::drawRecord(DrawRecord* record, bool clearStencilFirst)
{
    if (record == nullptr || record->itemCount == 0 || record->firstItem == nullptr)
        return;
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    // The request is only noted on the framebuffer here. The clear waits for a depth-tested
    // record, so records without depth testing leave it pending.
    if (record->sequenceStart != 0 && framebuffer != nullptr)
        framebuffer->stencilClearNeeded = true;
    if (framebuffer != nullptr
        && (clearStencilFirst || (framebuffer->stencilClearNeeded && depthTested(record->state)))) {
        framebuffer->clearStencilAndMasks();
        framebuffer->stencilClearNeeded = false;
    }
    if (record->shared == 0) {
        record->firstItem->draw();
        return;
    }
    CvGraphicsDriver* driver = getGraphicsDriver();
    CvRenderableObject* renderable = driver != nullptr ? driver->getSharedRenderable() : nullptr;
    CvShader* program = recordProgram(*record);
    if (renderable == nullptr || program == nullptr || record->vertexBuffer == nullptr || record->state == nullptr)
        return;
    PipelineStateRecord state;
    CvShaderPipeline* pipeline = nullptr;
    // The pipeline of the program the geometry was laid out for: the state's own program may
    // interpolate positions, which the merged vertices already carry for their frame.
    if (!record->state->prepareDraw(nullptr, worldSpaceVariant, state, pipeline, nullptr, program))
        return;
    renderable->setPipeline(state, pipeline);
    record->state->applyUniforms(nullptr, program);
    std::uint64_t vertexAt = static_cast<std::uint64_t>(record->vertexOffset);
    std::uint64_t indexAt = static_cast<std::uint64_t>(record->indexOffset);
    const auto& attributes = program->activeAttributes();
    for (int s = 0; s < record->subBatchCount; ++s) {
        const DrawRecord::SubBatch& sub = record->subBatches[static_cast<std::size_t>(s)];
        for (int a = 0; a < program->attributeCount(); ++a) {
            const CvShader::Attribute& attribute = attributes[static_cast<std::size_t>(a)];
            renderable->bindVertexBuffer(a, attribute.location, record->vertexBuffer, vertexAt);
            vertexAt += static_cast<std::uint64_t>(sub.vertexCount)
                * static_cast<std::uint64_t>(attributeBytes(attribute.id));
        }
        // Draws what was written but steps by what was reserved. With 100 triangles planned and 80
        // written, 240 indices are drawn and indexAt still moves 600 bytes, to where writeRecord
        // began the next sub-batch.
        if (sub.trianglesWritten > 0 && record->indexBuffer != nullptr)
            renderable->drawIndexed(
                trianglePrimitive, indexType16, 3 * sub.trianglesWritten, record->indexBuffer, indexAt);
        indexAt += static_cast<std::uint64_t>(indexBytesPerTriangle) * static_cast<std::uint64_t>(sub.primitiveCount);
    }
}
