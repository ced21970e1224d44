/*
 * Checks allocation from the free functions down to a single pool: blocks, counted arrays and
 * single objects first, then the manager that picks a pool by size, then one pool by itself. The
 * free functions work on a process-wide allocator, while the manager and pool tests build local
 * instances, so the counts they compare start fresh.
 */
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryPoolManager.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Nexus::Common;
using namespace Nexus::Common::MemoryManagement;

namespace {

TEST(MemoryManagement, BlocksUpTo32752BytesComeFromThePools)
{
    // The sizes sit on both sides of the boundary: 32752 is still served by the pools, one byte
    // more goes to the direct allocator. Release takes only the pointer, whichever allocator it
    // came from.
    void* pooled = allocateBlock(32752);
    void* direct = allocateBlock(32753);
    EXPECT_EQ(allocatorOf(pooled), &AllocatorInterface::get());
    EXPECT_EQ(allocatorOf(direct), &Internal::DirectAllocator::get());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pooled) % 16, 0u);
    deallocateBlock(pooled);
    deallocateBlock(direct);
    deallocateBlock(nullptr);
}

TEST(MemoryManagement, ArraysRecordTheirCountAndInitialiseTheirElements)
{
    // A count of zero still gives a real block with a readable count, so it has to be released
    // like any other array.
    int* none = allocateArray<int>(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(getArrayCount(none), 0u);
    deallocateArray(none);

    int* numbers = allocateArray<int>(5);
    EXPECT_EQ(getArrayCount(numbers), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(numbers[i], 0);
    numbers[4] = 9;
    // The elements are carried over and the added ones, 5 to 7, start at zero. The old pointer is
    // dead after this call.
    unsigned int* widened = reallocateArray(reinterpret_cast<unsigned int*>(numbers), 8);
    EXPECT_EQ(getArrayCount(widened), 8u);
    EXPECT_EQ(widened[4], 9u);
    EXPECT_EQ(widened[7], 0u);
    deallocateArray(widened);

    JString* strings = allocateArray<JString>(3);
    strings[2] = L"destroyed with the array";
    EXPECT_EQ(strings[0].length(), 0u);
    deallocateArray(strings);
    deallocateArray<JString>(nullptr);
}

TEST(MemoryManagement, SingleObjectsAreConstructedAndDestroyed)
{
    JString* text = allocate<JString>(L"one");
    EXPECT_EQ(text->length(), 3u);
    deallocate(text);
    deallocate<JString>(nullptr);
}

TEST(MemoryPoolManager, ChoosesThePoolOfTheNextPowerOfTwo)
{
    // Pool i holds blocks of 2^i bytes: 3 rounds up to 4 = 2^2, and 1025 just misses 1024, so it
    // lands in pool 11.
    EXPECT_EQ(Internal::MemoryPoolManager::poolIndexFor(1), 0u);
    EXPECT_EQ(Internal::MemoryPoolManager::poolIndexFor(3), 2u);
    EXPECT_EQ(Internal::MemoryPoolManager::poolIndexFor(1024), 10u);
    EXPECT_EQ(Internal::MemoryPoolManager::poolIndexFor(1025), 11u);
    Internal::MemoryPoolManager manager;
    EXPECT_EQ(manager.allocate(0), nullptr);
    // A first chunk spans 1024 bytes but has at least one block: 1024 / 1, 1024 / 512 = 2, and one
    // block of 4096.
    EXPECT_EQ(manager.getPool(0).getBlockCount(), 1024u);
    EXPECT_EQ(manager.getPool(9).getBlockCount(), 2u);
    EXPECT_EQ(manager.getPool(12).getBlockCount(), 1u);
}

TEST(MemoryPoolManager, ReallocationKeepsBlocksThatStillFitWell)
{
    Internal::MemoryPoolManager manager;
    void* block = manager.allocate(16);
    // 9 bytes still round up to 16, so the block stays. 8 bytes fit the next smaller pool, so that
    // request moves them.
    EXPECT_EQ(manager.reallocate(block, 9), block);
    std::memset(block, 0x5A, 16);
    void* moved = manager.reallocate(block, 8);
    EXPECT_NE(moved, block);
    EXPECT_EQ(Internal::MemoryPoolManager::capacityOf(moved), 8u);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[7], 0x5A);
    void* grown = manager.reallocate(moved, 100);
    EXPECT_EQ(Internal::MemoryPoolManager::capacityOf(grown), 128u);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[0], 0x5A);
    manager.free(grown);
    // Only the final block is freed here, so the balance holds only if each move released the
    // block it left.
    EXPECT_EQ(manager.getBytesInUse(), 0u);
    EXPECT_EQ(manager.getAllocationCount(), manager.getDeallocationCount());
}

TEST(MemoryPoolManager, GrowthLimitCapsTheChunksOfEveryPool)
{
    Internal::MemoryPoolManager manager;
    manager.setGrowthLimit(64);
    EXPECT_EQ(manager.getPool(0).getGrowthLimit(), 64u);
    // The limit counts bytes: 64 is less than one block of 256, yet a pool must be able to grow by
    // one.
    EXPECT_EQ(manager.getPool(8).getGrowthLimit(), 1u);
}

TEST(MemoryPool, ChunksGrowByTheBlockCount)
{
    Internal::MemoryPool pool(1, 1024);
    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i)
        blocks.push_back(pool.alloc());
    // Taking the last free block added a second chunk of 1024 at once.
    EXPECT_EQ(pool.getBlockCount(), 2048u);
    for (int i = 0; i < 1024; ++i)
        blocks.push_back(pool.alloc());
    // The second growth adds 2048, the whole count so far, and not the first 1024 again.
    EXPECT_EQ(pool.getBlockCount(), 4096u);
    for (void* block : blocks)
        pool.dealloc(block);

    Internal::MemoryPool limited(8, 128);
    limited.setGrowthLimit(10);
    for (int i = 0; i < 128; ++i)
        limited.alloc();
    // Unlimited growth would add 128 blocks; the limit cuts that to 10.
    EXPECT_EQ(limited.getBlockCount(), 138u);
}

TEST(MemoryPool, ReleasingAndTakingBackTheSameBlockIsAllowed)
{
    Internal::MemoryPool pool(32, 4);
    void* block = pool.alloc();
    pool.dealloc(block);
    // Handing the block out again must clear the memory of its release, or the next dealloc would
    // look like a repeat.
    void* again = pool.alloc();
    EXPECT_EQ(again, block);
    pool.dealloc(again);
}

TEST(MemoryPool, ReleasingABlockTwiceInARowStopsTheProgram)
{
    // This style runs the statement in a freshly started process, which stays reliable when other
    // threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Internal::MemoryPool pool(32, 4);
            void* block = pool.alloc();
            pool.dealloc(block);
            pool.dealloc(block);
        },
        "mLastDealloc != p");
}

} // namespace
