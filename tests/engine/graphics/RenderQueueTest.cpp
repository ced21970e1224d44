// The queue kinds' orders, the merging into draw records, the sub-batch plan and the limits:
// groups past 1024, sorted items past 1024, records over four sub-batches, oversized items and
// a record pool that cannot grow.
#include "engine/graphics/RenderQueue.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueueObscuredObjects.h"
#include "engine/graphics/RenderQueueOrderedBatch.h"
#include "engine/graphics/RenderQueueSortedBatch.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

class RenderQueueTest : public testing::Test {
protected:
    void SetUp() override { DrawRecordPool::instance().resetForTests(); }
    // The queues go first because they may still hold records of the pool. Left to the fixture's
    // destructor, they would give them back after the pool was reset.
    void TearDown() override
    {
        queues_.clear();
        DrawRecordPool::instance().resetForTests();
    }

    // An item of draw state `state` (its stencil reference) with `vertices` vertices.
    RenderItem* item(int state, int vertices = 4, float sortKey = 0.0f)
    {
        items_.emplace_back();
        RenderItem& made = items_.back();
        // Items made with the same state number can merge, and different numbers keep them apart.
        // The field has 8 bits, so only 256 numbers are distinct.
        made.state.stencilRef = static_cast<std::uint8_t>(state);
        // A batch breaks when an item's batch limit exceeds the layout value. The limit carries
        // the vertex count here, so the high layout value lets items of 60000 vertices still
        // merge.
        made.state.secondLayoutValue = 65535;
        made.batchLimit = vertices;
        made.sortKey = sortKey;
        // Without this flag a lone item is drawn outside the frame buffers and counts no bytes.
        made.sharedBuffer = 1;
        return &made;
    }

    // The items of every record in drawing order, one list per record.
    static std::vector<std::vector<RenderItem*>> recordItems(RenderQueue& queue)
    {
        // The records are built by this call, so records() must not be read before it.
        queue.countGeometry();
        std::vector<std::vector<RenderItem*>> out;
        // Two chains are walked: next leads from record to record, recordNext from item to item
        // inside one record.
        for (DrawRecord* record = queue.records(); record != nullptr; record = record->next) {
            out.emplace_back();
            for (RenderItem* i = record->firstItem; i != nullptr; i = i->recordNext)
                out.back().push_back(i);
            EXPECT_EQ(static_cast<int>(out.back().size()), record->itemCount);
        }
        return out;
    }

    template <typename Queue> Queue& make()
    {
        auto queue = std::make_unique<Queue>("test", 0);
        Queue& ref = *queue;
        queues_.push_back(std::move(queue));
        return ref;
    }

    // Queues keep raw pointers to the items. A deque does not move its elements when it grows at
    // the end, whereas a vector could leave those pointers dangling.
    std::deque<RenderItem> items_;
    std::vector<std::unique_ptr<RenderQueue>> queues_;
};

TEST_F(RenderQueueTest, AnUnorderedQueueDrawsGroupByGroupInCreationOrder)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    RenderItem* a1 = item(1);
    // Submitted between the two equal items, yet a2 still joins the record of a1: grouping by
    // state takes precedence over submission order.
    RenderItem* b1 = item(2);
    RenderItem* a2 = item(1);
    queue.addItem(a1);
    queue.addItem(b1);
    queue.addItem(a2);
    EXPECT_EQ(recordItems(queue), (std::vector<std::vector<RenderItem*>> { { a1, a2 }, { b1 } }));
}

TEST_F(RenderQueueTest, TwoEqualSpritesFormOneRecordAndADifferentThirdASecond)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    RenderItem* a = item(1);
    RenderItem* b = item(1);
    RenderItem* c = item(1);
    // A single differing texture unit is enough to keep this item out of the record of the other
    // two.
    c->state.textureUnitIds[0] = 7;
    for (RenderItem* i : { a, b, c })
        queue.addItem(i);
    const auto records = recordItems(queue);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 2u);
    EXPECT_EQ(records[1], std::vector<RenderItem*> { c });
}

TEST_F(RenderQueueTest, ASortedQueueDrawsLargerKeysFirstAndEqualKeysInSubmissionOrder)
{
    auto& queue = make<RenderQueueSortedBatch>();
    // Each item has its own state, so none merge and the drawing order shows directly. Keys 3, 7,
    // 7, 1 come out as 7, 7, 3, 1, with k7a ahead of k7b.
    RenderItem* k3 = item(1, 4, 3);
    RenderItem* k7a = item(2, 4, 7);
    RenderItem* k7b = item(3, 4, 7);
    RenderItem* k1 = item(4, 4, 1);
    for (RenderItem* i : { k3, k7a, k7b, k1 })
        queue.addItem(i);
    EXPECT_EQ(recordItems(queue), (std::vector<std::vector<RenderItem*>> { { k7a }, { k7b }, { k3 }, { k1 } }));
}

TEST_F(RenderQueueTest, AnOrderedItemIsFollowedByItsNestedQueueThenTheNextItem)
{
    auto& queue = make<RenderQueueOrderedBatch>();
    auto& nested = make<RenderQueueOrderedBatch>();
    RenderItem* first = item(1);
    RenderItem* inner1 = item(2);
    RenderItem* inner2 = item(3);
    RenderItem* next = item(4);
    // The nested queue is never counted on its own here. Counting the outer queue also builds the
    // nested records and places them between this item and the next.
    first->nestedQueue = &nested;
    nested.addItem(inner1);
    nested.addItem(inner2);
    queue.addItem(first);
    queue.addItem(next);
    EXPECT_EQ(
        recordItems(queue), (std::vector<std::vector<RenderItem*>> { { first }, { inner1 }, { inner2 }, { next } }));
}

TEST_F(RenderQueueTest, AnObscuredQueueDrawsItsItemsGroupedByOccluder)
{
    RenderOwner wall;
    RenderOwner crate;
    auto& queue = make<RenderQueueObscuredObjects>();
    // All three items share one draw state, so only their owners can split them into groups.
    RenderItem* w1 = item(1);
    RenderItem* c1 = item(1);
    RenderItem* w2 = item(1);
    w1->owner = &wall;
    w2->owner = &wall;
    c1->owner = &crate;
    for (RenderItem* i : { w1, c1, w2 })
        queue.addItem(i);
    EXPECT_EQ(queue.groupCount(), 2u);
    // A group's newest item comes first; a group change always starts a record.
    EXPECT_EQ(recordItems(queue), (std::vector<std::vector<RenderItem*>> { { w2, w1 }, { c1 } }));
}

TEST_F(RenderQueueTest, ClearingForgetsTheItemsAndSetsTheEmptyFlag)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    EXPECT_TRUE(queue.empty());
    queue.addItem(item(1));
    EXPECT_FALSE(queue.empty());
    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(recordItems(queue).empty());
}

TEST_F(RenderQueueTest, AnUnorderedQueueWithEveryGroupTakenDrawsFurtherItemsUnmerged)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    // The groups are told apart by the 16-bit scissor field, because the 8-bit stencil reference
    // has too few values for this many groups.
    for (int g = 0; g < RenderQueueUnorderedBatch::maxGroups; ++g) {
        RenderItem* i = item(0);
        i->state.scissor[0] = static_cast<std::int16_t>(g);
        queue.addItem(i);
    }
    RenderItem* extra1 = item(9);
    // No group uses -1, so both extra items need a new group and find none free. Their states are
    // equal, so they would have merged had there been room.
    extra1->state.scissor[0] = -1;
    RenderItem* extra2 = item(9);
    extra2->state.scissor[0] = -1;
    queue.addItem(extra1);
    queue.addItem(extra2);
    const auto records = recordItems(queue);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(RenderQueueUnorderedBatch::maxGroups + 2));
    // Kept in the loose list, newest first, each its own record.
    EXPECT_EQ(records[RenderQueueUnorderedBatch::maxGroups], std::vector<RenderItem*> { extra2 });
    EXPECT_EQ(records.back(), std::vector<RenderItem*> { extra1 });
}

TEST_F(RenderQueueTest, ASortedQueueTakesItemsPastItsExpectedCount)
{
    auto& queue = make<RenderQueueSortedBatch>();
    // The states alternate while the keys rise by one, so neighbours in drawing order always
    // differ. Nothing merges, and the record count equals the item count.
    for (int i = 0; i < RenderQueueSortedBatch::expectedItems + 5; ++i)
        queue.addItem(item(i % 2, 4, static_cast<float>(i)));
    EXPECT_EQ(queue.itemCount(), RenderQueueSortedBatch::expectedItems + 5);
    EXPECT_EQ(recordItems(queue).size(), static_cast<std::size_t>(RenderQueueSortedBatch::expectedItems + 5));
}

TEST_F(RenderQueueTest, ARecordOverFourSubBatchesIsSplitIntoFurtherRecords)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    // 60000 vertices each: one sub-batch per item, so the fifth starts a new record.
    std::vector<RenderItem*> added;
    for (int i = 0; i < 6; ++i) {
        added.push_back(item(1, 60000));
        queue.addItem(added.back());
    }
    const auto records = recordItems(queue);
    // Two items of 60000 exceed the limit of 65530 together, so none can share a sub-batch. Six
    // items need six sub-batches, which are dealt out as 4 and 2.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 4u);
    EXPECT_EQ(records[1].size(), 2u);
    EXPECT_EQ(queue.records()->plannedSubBatches, 4);
}

TEST_F(RenderQueueTest, ItemsTotallingSeventyThousandVerticesPlanTwoSubBatches)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    queue.addItem(item(1, 40000));
    queue.addItem(item(1, 30000));
    ASSERT_EQ(recordItems(queue).size(), 1u);
    // 40000 + 30000 = 70000 is above 65530, so the second item opens another sub-batch, but both
    // stay in one record and one state.
    EXPECT_EQ(queue.records()->plannedSubBatches, 2);
}

// A program with positions only: 12 bytes a vertex in the frame buffers.
class PositionShader : public CvShader {
public:
    // The attribute list decides the bytes per vertex, and additions must lie between the begin
    // and end calls. The two empty overrides below mean that the program supplies a layout and
    // nothing else.
    PositionShader()
        : CvShader("RenderQueueTest", ShaderKey {})
    {
        beginAttributes();
        addAttribute(0, 0, "position");
        endAttributes();
    }
    void warmUp() override { }
    void compile() override { }
};

// The input counts are in submission order, the expected ones in drawing order, which can differ.
struct SubBatchCase {
    std::vector<int> vertices;
    std::vector<int> expectedSubBatchVertices;
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class RenderQueueSubBatches : public RenderQueueTest, public testing::WithParamInterface<SubBatchCase> { };

TEST_P(RenderQueueSubBatches, AMergedRecordIsWrittenInSubBatchesOfAtMost65530VerticesTakenInOrder)
{
    PositionShader program;
    auto& queue = make<RenderQueueUnorderedBatch>();
    int vertices = 0;
    int triangles = 0;
    for (int count : GetParam().vertices) {
        RenderItem* added = item(1, count);
        added->state.shader = &program;
        added->indexRange.own(new IndexRange());
        added->indexRange.get()->primitiveCount = 2;
        queue.addItem(added);
        vertices += count;
        triangles += 2;
    }
    // Besides checking for a single record, this call builds the records that writeGeometry() then
    // places.
    ASSERT_EQ(recordItems(queue).size(), 1u);
    // Starting away from zero shows that the record begins at the offsets passed in and moves them
    // on by its own size only.
    std::int32_t indexOffset = 100;
    std::int32_t vertexOffset = 200;
    // Without mapped areas the records take their places and sub-batches but write nothing.
    queue.writeGeometry(nullptr, nullptr, nullptr, nullptr, indexOffset, vertexOffset);
    const DrawRecord& record = *queue.records();
    EXPECT_EQ(record.indexOffset, 100);
    EXPECT_EQ(record.vertexOffset, 200);
    // A triangle takes three indices of 2 bytes. For three items of 4 vertices that is 6 triangles
    // or 36 bytes, ending at 136, while 12 vertices of 12 bytes move the other offset from 200 to
    // 344.
    EXPECT_EQ(indexOffset, 100 + 6 * triangles);
    EXPECT_EQ(vertexOffset, 200 + 12 * vertices);
    std::vector<int> subBatches;
    int primitives = 0;
    for (int s = 0; s < record.subBatchCount; ++s) {
        subBatches.push_back(record.subBatches[static_cast<std::size_t>(s)].vertexCount);
        primitives += record.subBatches[static_cast<std::size_t>(s)].primitiveCount;
    }
    EXPECT_EQ(subBatches, GetParam().expectedSubBatchVertices);
    // Splitting must neither lose nor repeat triangles, so the sub-batches have to add up to the
    // full count.
    EXPECT_EQ(primitives, triangles);
}

// The limit is inclusive: 30000 + 35530 = 65530 still fits. In the last case 10 + 65528 = 65538
// does not, so a second sub-batch starts and ends at 65528 - 100 = 65428, although all three sum
// to 65438.
INSTANTIATE_TEST_SUITE_P(Counts, RenderQueueSubBatches,
    testing::Values(SubBatchCase { { 4, 4, 4 }, { 12 } }, SubBatchCase { { 65530 }, { 65530 } },
        SubBatchCase { { 30000, 35530 }, { 65530 } },
        // A group draws its first item, then the others newest first: 30000, 10000, 30000.
        SubBatchCase { { 30000, 30000, 10000 }, { 40000, 30000 } },
        // Drawn as 10, 65528, -100: the sum fits one sub-batch, but the running count passes
        // the limit at the second item.
        SubBatchCase { { 10, -100, 65528 }, { 10, 65428 } }));

TEST_F(RenderQueueTest, AnItemAboveTheSubBatchLimitIsDrawnByItselfOutsideTheSharedBuffers)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    RenderItem* small = item(1, 4);
    // One vertex over the limit and otherwise in the same state as the small item, so only its
    // size forces a separate record.
    RenderItem* huge = item(1, RenderQueue::maxSubBatchVertices + 1);
    small->indexRange.own(new IndexRange());
    queue.addItem(small);
    queue.addItem(huge);
    const auto records = recordItems(queue);
    ASSERT_EQ(records.size(), 2u);
    const DrawRecord* second = queue.records()->next;
    EXPECT_EQ(second->firstItem, huge);
    // The size overrides the item's own shared flag, which item() had set to 1.
    EXPECT_EQ(second->shared, 0);
}

TEST_F(RenderQueueTest, ASingleItemWithoutTheSharedFlagAddsNothingToTheFrameBuffers)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    RenderItem* lone = item(1);
    lone->sharedBuffer = 0;
    queue.addItem(lone);
    const auto [indexBytes, vertexBytes] = queue.countGeometry();
    EXPECT_EQ(indexBytes, 0);
    EXPECT_EQ(vertexBytes, 0);
    EXPECT_EQ(queue.records()->shared, 0);
}

TEST_F(RenderQueueTest, MergedItemsCountSixIndexBytesPerTriangle)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    for (int i = 0; i < 3; ++i) {
        RenderItem* quad = item(1);
        quad->indexRange.own(new IndexRange());
        // Three quads of two triangles at 6 bytes each give 3 * 2 * 6 = 36.
        quad->indexRange.get()->primitiveCount = 2;
        queue.addItem(quad);
    }
    // Without a program the vertices take no bytes; the indices still count.
    EXPECT_EQ(queue.countGeometry().first, 36);
}

TEST_F(RenderQueueTest, APoolThatCannotGrowLeavesTheQueueWithoutRecordsForTheFrame)
{
    // The argument caps the blocks the pool may allocate, so with 0 even the first record cannot
    // be had.
    DrawRecordPool::instance().resetForTests(0);
    auto& queue = make<RenderQueueUnorderedBatch>();
    queue.addItem(item(1));
    const auto counts = queue.countGeometry();
    // Both sizes are zero as well, so a caller that reserves buffer space from them reserves none
    // for this queue.
    EXPECT_EQ(counts.first, 0);
    EXPECT_EQ(counts.second, 0);
    EXPECT_EQ(queue.records(), nullptr);
}

TEST_F(RenderQueueTest, APoolRunningOutMidwayReturnsTheRecordsItGave)
{
    // One block is allowed while the loop below needs one record more than a block holds, so the
    // pool fails on the very last item.
    DrawRecordPool::instance().resetForTests(1);
    auto& queue = make<RenderQueueUnorderedBatch>();
    for (int i = 0; i < DrawRecordPool::blockRecords + 1; ++i) {
        RenderItem* single = item(1);
        // The items have equal states and would otherwise merge into a single record, leaving the
        // pool nearly unused.
        single->state.noBatch = 1;
        queue.addItem(single);
    }
    queue.countGeometry();
    // Building is all or nothing: after a failure the queue shows no partial list, and the records
    // already taken are back in the pool.
    EXPECT_EQ(queue.records(), nullptr);
    EXPECT_EQ(DrawRecordPool::instance().inUse(), 0);
}

TEST_F(RenderQueueTest, ThePoolHandsOutBlocksOf512AndReusesReturnedRecords)
{
    DrawRecordPool& pool = DrawRecordPool::instance();
    std::vector<DrawRecord*> taken;
    // The first 512 records use up one block, and the 513th forces a second.
    for (int i = 0; i < DrawRecordPool::blockRecords + 1; ++i)
        taken.push_back(pool.take());
    EXPECT_EQ(pool.blockCount(), 2u);
    EXPECT_EQ(pool.inUse(), DrawRecordPool::blockRecords + 1);
    pool.give(taken.back());
    // The record given back last is the next one handed out. It is in use again after this, so the
    // loop below returns it just once.
    EXPECT_EQ(pool.take(), taken.back());
    for (DrawRecord* record : taken)
        pool.give(record);
    EXPECT_EQ(pool.inUse(), 0);
}

TEST_F(RenderQueueTest, RecountingReturnsTheEarlierRecordsToThePool)
{
    auto& queue = make<RenderQueueUnorderedBatch>();
    queue.addItem(item(1));
    queue.addItem(item(2));
    queue.countGeometry();
    // Counting does not use up the items, so the second call builds both records anew. Had the
    // earlier ones not been returned, 4 would be in use instead of 2.
    queue.countGeometry();
    EXPECT_EQ(DrawRecordPool::instance().inUse(), 2);
    queue.releaseRecords();
    EXPECT_EQ(DrawRecordPool::instance().inUse(), 0);
}

} // namespace
