// MemoryManagement::Internal::MemoryPool: equal-sized blocks carved from chunks, handed out and taken back in constant
// time.
#pragma once

#include <cstddef>

namespace Nexus::Common::MemoryManagement::Internal {

// One pool per block size. Not thread-safe by itself: the MemoryPoolManager serialises access.
// Storage: each chunk is one system allocation of a 16-byte link to the previous chunk followed by
// its blocks; each block is a 16-byte header (owning pool) and its bytes. Block strides are rounded
// up to 16 bytes so that every block is 16-byte aligned.
//
// Every operation is constant-time per block and reads no memory of the block it hands out: a
// released block goes onto a stack of free addresses (an array beside the chunks, reserved for
// every block the pool owns, so releasing never allocates), and a block never handed out yet is
// cut from the newest chunk by moving a pointer. A linked free list threaded through the blocks
// would make each allocation wait for a cache miss on the previous block, which dominated reading
// large values.
class MemoryPool {
public:
    MemoryPool() = default;
    MemoryPool(std::size_t blockSize, std::size_t blockCount);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    // Releases every chunk; blocks still handed out become invalid.
    ~MemoryPool();

    // Called once before first use when default-constructed (the manager's array of pools).
    constexpr void init(std::size_t blockSize, std::size_t blockCount)
    {
        mBlockSize = blockSize;
        mBlockCount = blockCount ? blockCount : 1;
    }

    // A block of blockSize bytes, or null when the system allocation fails. Stops the program when
    // it would hand out the block it handed out last (a corrupted pool).
    void* alloc()
    {
        BlockHeader* header;
        if (mFreeCount)
            header = static_cast<BlockHeader*>(mFree[--mFreeCount]);
        else {
            if (mFresh == mFreshEnd && !addChunk(mBlockCount))
                return nullptr;
            header = reinterpret_cast<BlockHeader*>(mFresh);
            mFresh += mStride;
        }
        header->owner = this;
        if (!mFreeCount && mFresh == mFreshEnd)
            growAfterLastBlock();
        void* block = header + 1;
        if (mLastAlloc == block)
            fail("alloc", "mLastAlloc != e");
        mLastAlloc = block;
        if (mLastDealloc == block)
            mLastDealloc = nullptr;
        return block;
    }
    // Stops the program when `block` is the block released last (a double release).
    void dealloc(void* block)
    {
        if (!block)
            return;
        if (mLastDealloc == block)
            fail("dealloc", "mLastDealloc != p");
        mLastDealloc = block;
        if (mLastAlloc == block)
            mLastAlloc = nullptr;
        // The stack has room for every block of the pool.
        mFree[mFreeCount++] = static_cast<BlockHeader*>(block) - 1;
    }

    void setGrowthLimit(std::size_t blocks) { mGrowthLimit = blocks; }
    std::size_t getBlockSize() const { return mBlockSize; }
    // The blocks of every chunk taken so far, plus the blocks of the next chunk once it exists.
    std::size_t getBlockCount() const { return mBlockCount; }
    std::size_t getGrowthLimit() const { return mGrowthLimit; }

    // The pool that owns a block handed out by alloc.
    static MemoryPool* ownerOf(const void* block) { return (static_cast<const BlockHeader*>(block) - 1)->owner; }

    static constexpr std::size_t HEADER_SIZE = 16;

private:
    struct BlockHeader {
        MemoryPool* owner;
        void* padding;
    };
    struct ChunkHeader {
        ChunkHeader* previous;
        void* padding;
    };
    static_assert(sizeof(BlockHeader) == HEADER_SIZE && sizeof(ChunkHeader) == 16);

    // A new chunk of `blocks` blocks becomes the fresh area; the free stack grows to hold every
    // block of the pool. False when the system refuses either allocation.
    bool addChunk(std::size_t blocks);
    // Adds the next chunk once the last free block has been taken.
    void growAfterLastBlock();
    [[noreturn]] static void fail(const char* function, const char* condition);
    std::size_t stride() const;

    // Released blocks (their headers), mFreeCount of them, in a stack of mFreeCapacity entries.
    void** mFree = nullptr;
    std::size_t mFreeCount = 0;
    std::size_t mFreeCapacity = 0;
    // The part of the newest chunk never handed out.
    unsigned char* mFresh = nullptr;
    unsigned char* mFreshEnd = nullptr;
    std::size_t mStride = 0;
    // Blocks in all chunks (the chunk being added included).
    std::size_t mOwnedBlocks = 0;
    std::size_t mBlockSize = 0;
    std::size_t mBlockCount = 0;
    std::size_t mGrowthLimit = 0;
    ChunkHeader* mChunks = nullptr;
    void* mLastAlloc = nullptr;
    void* mLastDealloc = nullptr;
};

} // namespace Nexus::Common::MemoryManagement::Internal
