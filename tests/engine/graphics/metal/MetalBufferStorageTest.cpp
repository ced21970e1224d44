/*
 * Checks how the Metal vertex, index and uniform buffers allocate, refill, release and ring their
 * storage. The tests run on the fixture's recording device and judge the storage by the id,
 * length, mode and contents of the buffer behind it, and by the blits and commits in the call log.
 * Usage 2 leads to private storage, filled by a blit either in the open frame's command buffer or
 * in one made for the purpose, while usage 0 stays CPU-visible and can be written in place.
 */
#include "engine/graphics/metal/MetalBufferStorage.h"

#include "MetalTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/metal/CvBuffer_Mtl.h"
#include "engine/graphics/metal/CvIndexBuffer_Mtl.h"
#include "engine/graphics/metal/CvUniformBuffer_Mtl.h"

#include <cstring>

namespace {

using BufferMtl = MetalGraphicsTest;

TEST_F(BufferMtl, TheFactoryTurnsStaticUsageIntoDynamicForAllThreeBufferKinds)
{
    GraphicsFactory* factory = getGraphicsFactory();
    for (std::uint8_t usage : { std::uint8_t { 0 }, std::uint8_t { 1 }, std::uint8_t { 2 } }) {
        // Usage 2 comes back as 0, while 0 and 1 pass through. Tests that need private storage
        // therefore construct the Mtl classes directly instead of asking the factory.
        const std::uint8_t expected = usage == 2 ? 0 : usage;
        EXPECT_EQ(factory->createBuffer(usage)->usage, expected);
        EXPECT_EQ(factory->createIndexBuffer(usage)->usage, expected);
        EXPECT_EQ(factory->createUniformBuffer(BLOCK_GLOBAL, usage)->usage, expected);
    }
    auto buffer = factory->createBuffer(2);
    const std::uint8_t bytes[4] = { 1, 2, 3, 4 };
    buffer->setData(4, bytes);
    EXPECT_FALSE(static_cast<CvBuffer_Mtl*>(buffer.get())->metalBuffer()->isPrivate());
}

TEST_F(BufferMtl, SettingZeroBytesLeavesNoStorage)
{
    auto buffer = getGraphicsFactory()->createBuffer(0);
    const std::uint8_t bytes[8] = {};
    buffer->setData(8, bytes);
    EXPECT_TRUE(buffer->isCreated());
    buffer->setData(0, nullptr);
    EXPECT_FALSE(buffer->isCreated());
}

TEST_F(BufferMtl, SharedStorageOfTheSameSizeIsRefilledInPlace)
{
    CvBuffer_Mtl buffer(0);
    const std::uint8_t first[4] = { 1, 2, 3, 4 };
    const std::uint8_t second[4] = { 5, 6, 7, 8 };
    buffer.setData(4, first);
    // The id tells a refill from a new allocation: comparing only the bytes would also pass if the
    // second setData had made another buffer.
    const int made = buffer.metalBuffer()->id();
    buffer.setData(4, second);
    EXPECT_EQ(buffer.metalBuffer()->id(), made);
    EXPECT_EQ(std::memcmp(buffer.metalBuffer()->contents(), second, 4), 0);
    EXPECT_EQ(buffer.mappedPointer, nullptr);
}

TEST_F(BufferMtl, KeepStorageReusesALargerBufferForASmallerMap)
{
    CvBuffer_Mtl buffer(0);
    buffer.keepStorage = true;
    void* first = buffer.map(1000);
    ASSERT_NE(first, nullptr);
    const int made = buffer.metalBuffer()->id();
    // 400 bytes fit the 1000 already allocated, so the same pointer comes back. The 1200 below do
    // not fit, and the replacement is exactly that long, without rounding up.
    EXPECT_EQ(buffer.map(400), first);
    EXPECT_EQ(buffer.metalBuffer()->id(), made);
    buffer.map(1200);
    EXPECT_NE(buffer.metalBuffer()->id(), made);
    EXPECT_EQ(buffer.metalBuffer()->length(), 1200u);
}

TEST_F(BufferMtl, PrivateStorageIsFilledThroughAStagingBlitInTheFramesCommandBuffer)
{
    beginFrame();
    CvBuffer_Mtl buffer(0);
    buffer.mapWithUsage(2, 16);
    auto* bytes = static_cast<std::uint8_t*>(buffer.mappedPointer);
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 42;
    // Between mapping and unmap the current buffer is the CPU-visible staging one; unmap puts the
    // private buffer in its place.
    EXPECT_FALSE(buffer.metalBuffer()->isPrivate());
    clearCalls();
    buffer.unmap();
    EXPECT_TRUE(buffer.metalBuffer()->isPrivate());
    EXPECT_EQ(buffer.metalBuffer()->contents()[0], 42);
    EXPECT_EQ(calls("blitCopy").size(), 1u);
    // The frame's command buffer commits at the frame's end, not here.
    EXPECT_TRUE(calls("commit").empty());
}

TEST_F(BufferMtl, APrivateCopyOutsideAFrameUsesACommandBufferOfItsOwn)
{
    CvIndexBuffer_Mtl indices(2);
    const std::uint16_t data[3] = { 0, 1, 2 };
    indices.setData(data, sizeof(data));
    ASSERT_TRUE(indices.isCreated());
    EXPECT_TRUE(indices.metalBuffer()->isPrivate());
    // The test never calls beginFrame, so the log, emptied by SetUp, holds only what this one
    // upload did.
    EXPECT_EQ(callLines().size(), 3u);
    EXPECT_EQ(calls("blitCopy").size(), 1u);
    EXPECT_EQ(calls("commit").size(), 1u);
    EXPECT_EQ(indices.gpuSize, 6);
}

TEST_F(BufferMtl, AReleasedIndexBufferComesBackInItsStorageMode)
{
    for (std::uint8_t usage : { std::uint8_t { 0 }, std::uint8_t { 2 } }) {
        CvIndexBuffer_Mtl indices(usage);
        std::uint8_t* copy = indices.allocCpuData(6, false);
        copy[0] = 9;
        indices.uploadIfDirty();
        const bool wasPrivate = indices.metalBuffer()->isPrivate();
        // Only the GPU side goes away. The CPU copy from allocCpuData stays, and the dirty flag
        // makes the next uploadIfDirty build the buffer again from it.
        indices.releaseGpuBuffer();
        EXPECT_FALSE(indices.isCreated());
        EXPECT_TRUE(indices.cpuDirty);
        indices.uploadIfDirty();
        ASSERT_TRUE(indices.isCreated());
        EXPECT_EQ(indices.metalBuffer()->isPrivate(), wasPrivate);
        EXPECT_EQ(wasPrivate, usage == 2);
        EXPECT_EQ(indices.metalBuffer()->contents()[0], 9);
    }
}

TEST_F(BufferMtl, RingCopiesAreUsedInTurnAndCappedAtThree)
{
    MetalBufferStorage storage;
    storage.setRingCount(3);
    std::vector<int> used;
    for (int i = 0; i < 4; ++i) {
        used.push_back(storage.ringIndex);
        storage.advanceRing();
    }
    EXPECT_EQ(used, (std::vector<int> { 0, 1, 2, 0 }));
    storage.setRingCount(5);
    EXPECT_EQ(storage.ringCount, 3);
    for (int i = 0; i < 10; ++i) {
        storage.advanceRing();
        EXPECT_LT(storage.ringIndex, 3);
    }
    // A count of 0 must not upset the wrap-around: the index still ends at 0.
    storage.setRingCount(0);
    storage.advanceRing();
    EXPECT_EQ(storage.ringIndex, 0);
}

TEST_F(BufferMtl, EachRingCopyHoldsItsOwnBuffer)
{
    CvUniformBuffer_Mtl uniforms(BLOCK_GLOBAL, 0);
    uniforms.setRingSize(3);
    std::vector<const mtl::Buffer*> made;
    for (int i = 0; i < 3; ++i) {
        uniforms.map(128);
        // Taken before advanceRing, since current() follows the ring index. After three advances
        // the index is back at 0, so the fourth map of 128 bytes finds the first buffer again.
        made.push_back(uniforms.storage().current());
        uniforms.advanceRing();
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_NE(made[1], made[2]);
    uniforms.map(128);
    EXPECT_EQ(uniforms.storage().current(), made[0]);
}

} // namespace
