/*
 * Checks when two render items may share a batch, how the geometry cache cycles its slots, how an
 * item owns or borrows its parts, and which queue submit() picks. The batch cases are a table of
 * single-field changes, each compared with an untouched item. The submit test goes through the
 * global queue list, so it resets that state first and clears its entry at the end. Its small
 * queue and layer classes only remember which items reached them.
 */
#include "engine/graphics/RenderItem.h"

#include "engine/graphics/Geometry.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// The change is applied to one of two default items, and the expected answer holds whichever of
// the two is asked.
struct BatchCase {
    const char* name;
    std::function<void(RenderItem&)> change;
    bool breaks;
};

class RenderItemBatch : public testing::TestWithParam<BatchCase> { };

TEST_P(RenderItemBatch, BreaksTheBatchOnlyForDrawStateThatDiffers)
{
    RenderItem a;
    RenderItem b;
    GetParam().change(b);
    EXPECT_EQ(a.breaksBatch(&b), GetParam().breaks) << GetParam().name;
    // Asked both ways round because the answer must not depend on which item was submitted first.
    EXPECT_EQ(b.breaksBatch(&a), GetParam().breaks) << GetParam().name;
}

// Among the class flags only blending and discrete alpha are expected to matter; an item that
// differs in TOP still merges. Colour and features may also differ within one batch.
INSTANTIATE_TEST_SUITE_P(Fields, RenderItemBatch,
    testing::Values(BatchCase { "nothing", [](RenderItem&) {}, false },
        BatchCase { "no-batch byte", [](RenderItem& i) { i.state.noBatch = 1; }, true },
        BatchCase { "batch limit over the layout value", [](RenderItem& i) { i.batchLimit = 1; }, true },
        BatchCase { "blending class flag", [](RenderItem& i) { i.state.classFlags |= ClassFlag::BLENDING; }, true },
        BatchCase {
            "discrete alpha class flag", [](RenderItem& i) { i.state.classFlags |= ClassFlag::DISCRETE_ALPHA; }, true },
        BatchCase { "other class flags", [](RenderItem& i) { i.state.classFlags |= ClassFlag::TOP; }, false },
        BatchCase { "pipeline flags", [](RenderItem& i) { i.state.pipelineFlags ^= 1; }, true },
        BatchCase { "scissor", [](RenderItem& i) { i.state.scissor[2] = 4; }, true },
        BatchCase { "stencil reference", [](RenderItem& i) { i.state.stencilRef = 3; }, true },
        BatchCase { "light list", [](RenderItem& i) { i.state.lights[2] = 7; }, true },
        BatchCase { "texture unit", [](RenderItem& i) { i.state.textureUnitIds[5] = 9; }, true },
        BatchCase { "glossiness", [](RenderItem& i) { i.state.glossiness = 50; }, true },
        BatchCase { "overlay mode", [](RenderItem& i) { i.state.colorOverlayMode = 4; }, true },
        BatchCase { "colour (not compared)", [](RenderItem& i) { i.state.color = 0x12345678; }, false },
        BatchCase { "features (not compared)", [](RenderItem& i) { i.state.features = 0xFF; }, false }));

TEST(RenderItemBatch, NoOtherItemNeverBreaks)
{
    RenderItem item;
    // Against another item this byte forces a break, so the test shows that the null check wins
    // over it.
    item.state.noBatch = 1;
    EXPECT_FALSE(item.breaksBatch(nullptr));
}

TEST(GeometryCacheRing, ClampsARingSizeOutsideOneToThree)
{
    // Pairs of requested and resulting size: -4 becomes 1 and 200 becomes 3.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -4, 1 }, { 1, 1 }, { 3, 3 }, { 4, 3 }, { 200, 3 } };
    for (const auto& [requested, size] : cases) {
        GeometryCache cache(requested);
        EXPECT_EQ(cache.ringSize(), size) << requested;
        std::vector<int> visited;
        // Two full cycles and one step more: a ring of 3 is advanced 7 times, so wrapping round is
        // exercised twice.
        for (int i = 0; i < 2 * size + 1; ++i) {
            ASSERT_NE(cache.nextSlot(), nullptr);
            visited.push_back(cache.currentIndex());
        }
        for (const int index : visited) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, size);
        }
        EXPECT_EQ(visited.front(), visited[static_cast<std::size_t>(size)]) << "the ring cycles over its slots";
    }
}

TEST(GeometryCacheRing, ResizingBelowTheCurrentSlotMovesItToTheLast)
{
    GeometryCache cache(3);
    cache.nextSlot();
    cache.nextSlot();
    // Two steps lead to index 2, so the ring starts at 0 and nextSlot() advances before it hands
    // out a slot.
    EXPECT_EQ(cache.currentIndex(), 2);
    cache.resize(2);
    EXPECT_EQ(cache.currentIndex(), 1);
    EXPECT_EQ(cache.allocatedSize(), 2);
}

TEST(RenderItemParts, ReleasesOwnedPartsAndLeavesBorrowedOnes)
{
    // Both parts are locals declared before the item, so they are destroyed after it. An item that
    // deleted them as its own would free stack memory.
    Geometry geometry;
    IndexRange range;
    RenderItem item;
    // With null parts and no custom draw the item creates its own geometry, index range and cache;
    // the 2 becomes the ring size.
    item.setGeometry(2, nullptr, nullptr, nullptr, false, 0);
    EXPECT_TRUE(item.geometry.owned());
    EXPECT_TRUE(item.indexRange.owned());
    EXPECT_TRUE(item.cache.owned());
    EXPECT_EQ(item.cache.get()->ringSize(), 2);
    // Has to be set before setGeometry(), which copies the culling choice into the item's features
    // at that moment.
    geometry.automaticCulling = 1;
    item.setGeometry(1, &geometry, &range, nullptr, false, 0);
    EXPECT_EQ(item.geometry.get(), &geometry);
    EXPECT_FALSE(item.geometry.owned());
    EXPECT_TRUE(item.state.feature(Feature::AUTO_CULLING)) << "taken from the geometry";
    // With custom draw on, a null geometry stays null instead of being replaced by an owned one.
    item.setGeometry(1, nullptr, &range, nullptr, true, 7);
    EXPECT_EQ(item.geometry.get(), nullptr);
    EXPECT_EQ(item.customDraw, 1);
    EXPECT_EQ(item.customValue, 7);
    // The borrowed parts outlive the item's changes.
    EXPECT_EQ(geometry.automaticCulling, 1);
}

TEST(RenderItemParts, AnArrayOfGeometriesIsReleasedAsAnArray)
{
    OwnedOrBorrowed<Geometry> parts;
    // Memory from new[] must be freed with delete[], so the release kind has to travel with the
    // raw pointer.
    parts.own(std::make_unique<Geometry[]>(3).release(), RELEASE_DELETE_ARRAY);
    EXPECT_TRUE(parts.owned());
    parts.reset();
    EXPECT_EQ(parts.get(), nullptr);
}

// Records the items a queue takes.
class RecordingQueue : public RenderQueue {
public:
    using RenderQueue::RenderQueue;
    void addItem(RenderItem* item) override { items.push_back(item); }
    std::vector<RenderItem*> items;
};

class NestedLayer : public RenderLayer {
public:
    // Creates the queue for an index on the first request and returns the same one afterwards. The
    // created flag is how submit() can tell the first item of a nested queue from later ones. The
    // layer keeps ownership.
    RenderQueue* getNestedRenderQueue(int index, bool& created) override
    {
        created = false;
        std::unique_ptr<RecordingQueue>& queue = queues[index];
        if (queue == nullptr) {
            queue = std::make_unique<RecordingQueue>("nested", 0);
            created = true;
        }
        return queue.get();
    }
    void addAttachedObject(RenderOwner*) override { }
    void removeAttachedObject(RenderOwner*) override { }
    std::map<int, std::unique_ptr<RecordingQueue>> queues;
};

TEST(RenderItemSubmit, TheFirstItemOfANestedQueueGoesToItsOwnQueueAndTheNextIntoTheNestedOne)
{
    resetGraphicsBootstrapForTests();
    RecordingQueue queue("batched", 0);
    queue.takesNestedQueues = true;
    registerRenderQueue(6, &queue);
    NestedLayer layer;
    RenderItem first;
    RenderItem second;
    for (RenderItem* item : { &first, &second })
        item->state.setShaderType(6);
    // The first submit creates nested queue 2, so the item stays in the outer queue and carries
    // the link to it. The second finds that queue present and lands inside it.
    first.submit(2, &layer);
    second.submit(2, &layer);
    EXPECT_EQ(queue.items, (std::vector<RenderItem*> { &first }));
    EXPECT_EQ(first.nestedQueue, layer.queues[2].get());
    EXPECT_EQ(layer.queues[2]->items, (std::vector<RenderItem*> { &second }));
    RenderItem plain;
    plain.state.setShaderType(6);
    // An index of -1 means no nesting, so the item goes straight to the registered queue.
    plain.submit(-1, &layer);
    EXPECT_EQ(queue.items.back(), &plain);
    // The list was given the address of a local queue, so the entry is dropped before that queue
    // goes out of scope.
    clearRenderQueueList(6);
}

} // namespace
