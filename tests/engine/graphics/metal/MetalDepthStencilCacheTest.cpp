/*
 * Checks the cache that packs a render-state word into a key and turns the key into a Metal
 * depth-stencil state. keyOf picks the fields out of the word; stateFor looks the key up in a
 * probed hash table, makes a state on the device when it is missing, and grows the table up to a
 * largest size. The cache is one shared instance, so the tests count the states made by their own
 * device to tell a hit from a miss.
 */
#include "engine/graphics/metal/MetalDepthStencilCache.h"

#include "engine/platform/host/MetalDevice.h"

#include <gtest/gtest.h>

namespace {

// The reset at both ends keeps states made by one test's device from answering another test's
// lookups.
class DepthStencilCacheMtl : public testing::Test {
protected:
    void SetUp() override { MetalDepthStencilCache::instance().reset(); }
    void TearDown() override { MetalDepthStencilCache::instance().reset(); }
    MetalDepthStencilCache& cache() { return MetalDepthStencilCache::instance(); }
    mtl::Device device;
};

struct KeyCase {
    const char* name;
    std::uint64_t word;
    std::uint64_t key;
};

TEST_F(DepthStencilCacheMtl, KeysTakeTheFieldsTheStateIsMadeFrom)
{
    // The fields move on their way into the key. In the last case the operations go from bit 9 to
    // bit 4, 0x55 from bit 48 to 32 and the compare code from bit 56 to 48, while 0xAA stays at
    // bit 40 and 0x99 at bit 32 is left out. Words that differ only in such unused fields share
    // one state.
    const KeyCase cases[] = {
        // Depth test off: compare always; stencil test off: compare always.
        { "nothing", 0x0, (7ull << 1) | (7ull << 48) },
        { "depth write and less-or-equal test", 0x1 | 0x2 | (3ull << 2), 0x1 | (3ull << 1) | (7ull << 48) },
        { "compare code ignored without the test", 3ull << 2, (7ull << 1) | (7ull << 48) },
        { "stencil ops, masks and compare",
            (1ull << 8) | (0x3FFFFull << 9) | (0xAAull << 40) | (0x55ull << 48) | (2ull << 56) | (0x99ull << 32),
            (7ull << 1) | (0x3FFFFull << 4) | (0x55ull << 32) | (0xAAull << 40) | (2ull << 48) },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(MetalDepthStencilCache::keyOf(c.word), c.key) << c.name;
}

TEST_F(DepthStencilCacheMtl, OneStateIsMadePerDistinctKey)
{
    const std::uint64_t keys[] = { 14, 15, 14, 1ull << 48, 15 };
    const mtl::DepthStencilState* first = cache().stateFor(keys[0], device);
    for (std::uint64_t key : keys)
        cache().stateFor(key, device);
    EXPECT_EQ(cache().stateFor(14, device), first);
    EXPECT_EQ(device.depthStencilStatesMade(), 3);
    EXPECT_EQ(cache().count(), 3u);
}

TEST_F(DepthStencilCacheMtl, TheDescriptorFollowsTheKey)
{
    // Front: replace, incr, zero; back: keep, invert, decr-wrap; read 0x0F, write 0xF0,
    // stencil compare equal, depth write with compare less.
    const std::uint64_t key = 0x1 | (1ull << 1) | (1ull << 4) | (2ull << 7) | (7ull << 10) | (0ull << 13) | (4ull << 16)
        | (6ull << 19) | (0x0Full << 32) | (0xF0ull << 40) | (2ull << 48);
    // Operation codes are the engine's, not Metal's numbering: 1 becomes Replace, 2 IncrementClamp
    // and 7 Zero. Both faces share the compare code and the masks.
    const mtl::DepthStencilDescriptor& d = cache().stateFor(key, device)->descriptor;
    EXPECT_TRUE(d.depthWriteEnabled);
    EXPECT_EQ(d.depthCompareFunction, mtl::CompareFunction::Less);
    EXPECT_EQ(d.frontFaceStencil.stencilFailureOperation, mtl::StencilOperation::Replace);
    EXPECT_EQ(d.frontFaceStencil.depthFailureOperation, mtl::StencilOperation::IncrementClamp);
    EXPECT_EQ(d.frontFaceStencil.depthStencilPassOperation, mtl::StencilOperation::Zero);
    EXPECT_EQ(d.backFaceStencil.stencilFailureOperation, mtl::StencilOperation::Keep);
    EXPECT_EQ(d.backFaceStencil.depthFailureOperation, mtl::StencilOperation::Invert);
    EXPECT_EQ(d.backFaceStencil.depthStencilPassOperation, mtl::StencilOperation::DecrementWrap);
    EXPECT_EQ(d.frontFaceStencil.stencilCompareFunction, mtl::CompareFunction::Equal);
    EXPECT_EQ(d.backFaceStencil.readMask, 0x0Fu);
    EXPECT_EQ(d.backFaceStencil.writeMask, 0xF0u);
}

TEST_F(DepthStencilCacheMtl, AFullTableGrowsToTheNextSizeKeepingItsStates)
{
    cache().resizeForTests(0);
    std::vector<const mtl::DepthStencilState*> states;
    for (std::uint64_t key = 0; key < 200; ++key)
        states.push_back(cache().stateFor(key * 101, device));
    // 200 distinct keys cannot fit in 101 slots, and multiples of 101 all collide in a table of
    // that size. The second pass must find the same pointers, so growing moves the states instead
    // of making them again.
    EXPECT_GT(cache().size(), 101u);
    for (std::uint64_t key = 0; key < 200; ++key)
        EXPECT_EQ(cache().stateFor(key * 101, device), states[key]);
    EXPECT_EQ(device.depthStencilStatesMade(), 200);
}

TEST_F(DepthStencilCacheMtl, TheLargestTableWithNoFreeProbeLeavesTheStateUncached)
{
    // The largest table is the smallest size here, so that filling it stays quick.
    cache().resizeForTests(0);
    cache().limitSizeForTests(0);
    const std::uint64_t size = MetalDepthStencilCache::sizes.front();
    // Keys that all start at slot 0 take every slot that slot's probes reach.
    std::uint64_t key = 0;
    std::size_t before = 0;
    do {
        before = cache().count();
        cache().stateFor(key * size, device);
        ++key;
    } while (cache().count() > before);
    EXPECT_EQ(cache().size(), size);
    // The loop ended on a key that did not raise the count, and key was already incremented, so
    // key - 1 is the refused one. The count taken here includes the state made for it in the loop.
    const int made = device.depthStencilStatesMade();
    // The refused key still gets a state, made anew each time since it is not kept.
    EXPECT_NE(cache().stateFor((key - 1) * size, device), nullptr);
    EXPECT_EQ(device.depthStencilStatesMade(), made + 1);
}

} // namespace
