/*
 * Obtains and returns the system memory behind a pool of equal-sized blocks. MemoryPool::alloc
 * calls addChunk when nothing is left to hand out, and growAfterLastBlock right after it takes the
 * last block. Both replace the fresh area, so neither may run while that area still holds blocks.
 * Chunks are freed only by the destructor.
 */
#include "libraries/ios/realtime/common/MemoryPool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Nexus::Common::MemoryManagement::Internal {

void MemoryPool::fail(const char* function, const char* condition)
{
    std::fprintf(stderr, "MemoryPool::%s - assertion failed: %s\n", function, condition);
    std::abort();
}

MemoryPool::MemoryPool(std::size_t blockSize, std::size_t blockCount)
{
    init(blockSize, blockCount);
}

MemoryPool::~MemoryPool()
{
    while (mChunks) {
        ChunkHeader* previous = mChunks->previous;
        std::free(mChunks);
        mChunks = previous;
    }
    std::free(mFree);
}

std::size_t MemoryPool::stride() const
{
    // Rounds up to a multiple of 16: a 24-byte block takes 32 bytes plus the header, a stride of
    // 48.
    const std::size_t rounded = (mBlockSize + 15) & ~static_cast<std::size_t>(15);
    return HEADER_SIZE + rounded;
}

bool MemoryPool::addChunk(std::size_t blocks)
{
    // Keeps the rounding and the header added in stride() from wrapping around.
    if (mBlockSize > std::numeric_limits<std::size_t>::max() / 2)
        return false;
    const std::size_t step = stride();
    if (blocks == 0 || blocks > (std::numeric_limits<std::size_t>::max() - sizeof(ChunkHeader)) / step
        || mOwnedBlocks > std::numeric_limits<std::size_t>::max() / sizeof(void*) / 2 - blocks)
        return false;
    // Room on the free stack for every block, grown geometrically so that small chunks (a growth
    // limit) do not copy the stack each time.
    const std::size_t needed = mOwnedBlocks + blocks;
    if (needed > mFreeCapacity) {
        const std::size_t capacity = needed > 2 * mFreeCapacity ? needed : 2 * mFreeCapacity;
        void* grown = std::realloc(mFree, capacity * sizeof(void*));
        if (!grown)
            return false;
        // Stored at once because realloc has already released the old array; if the chunk
        // allocation below fails, only spare capacity remains.
        mFree = static_cast<void**>(grown);
        mFreeCapacity = capacity;
    }
    void* memory = std::malloc(sizeof(ChunkHeader) + blocks * step);
    if (!memory)
        return false;
    auto* chunk = static_cast<ChunkHeader*>(memory);
    chunk->previous = mChunks;
    chunk->padding = nullptr;
    mChunks = chunk;
    mStride = step;
    mFresh = reinterpret_cast<unsigned char*>(chunk + 1);
    mFreshEnd = mFresh + blocks * step;
    mOwnedBlocks = needed;
    return true;
}

void MemoryPool::growAfterLastBlock()
{
    // Without a limit the pool doubles, from 1024 blocks to 2048; a limit of 100 adds 100 instead.
    const std::size_t blocks = (mGrowthLimit && mGrowthLimit < mBlockCount) ? mGrowthLimit : mBlockCount;
    // A failed growth is retried on the next allocation.
    if (addChunk(blocks))
        mBlockCount += blocks;
}

} // namespace Nexus::Common::MemoryManagement::Internal
