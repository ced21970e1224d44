// MemoryManagement::Internal::MemoryPool: a free list of equal-sized blocks carved from chunks.
#pragma once

#include <cstddef>

namespace Nexus::Common::MemoryManagement::Internal {

// One pool per block size. Not thread-safe by itself: the MemoryPoolManager serialises access.
// Storage: each chunk is one system allocation of a 16-byte link to the previous chunk followed by
// its blocks; each block is a 16-byte header (next free block, owning pool) and its bytes. Block
// strides are rounded up to 16 bytes so that every block is 16-byte aligned.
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
    // the free list hands out the block it handed out last (a corrupted free list).
    void* alloc()
    {
        if (!mFreeList && !addChunk(mBlockCount))
            return nullptr;
        BlockHeader* header = mFreeList;
        mFreeList = header->nextFree;
        header->nextFree = nullptr;
        if (!mFreeList)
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
        auto* header = static_cast<BlockHeader*>(block) - 1;
        header->nextFree = mFreeList;
        mFreeList = header;
    }

    void setGrowthLimit(std::size_t blocks) { mGrowthLimit = blocks; }
    std::size_t getBlockSize() const { return mBlockSize; }
    std::size_t getBlockCount() const { return mBlockCount; }
    std::size_t getGrowthLimit() const { return mGrowthLimit; }

    // The pool that owns a block handed out by alloc.
    static MemoryPool* ownerOf(const void* block) { return (static_cast<const BlockHeader*>(block) - 1)->owner; }

    static constexpr std::size_t HEADER_SIZE = 16;

private:
    struct BlockHeader {
        BlockHeader* nextFree;
        MemoryPool* owner;
    };
    struct ChunkHeader {
        ChunkHeader* previous;
        void* padding;
    };
    static_assert(sizeof(BlockHeader) == HEADER_SIZE && sizeof(ChunkHeader) == 16);

    bool addChunk(std::size_t blocks);
    // Adds the next chunk once the last free block has been taken.
    void growAfterLastBlock();
    [[noreturn]] static void fail(const char* function, const char* condition);
    std::size_t stride() const;

    BlockHeader* mFreeList = nullptr;
    std::size_t mBlockSize = 0;
    std::size_t mBlockCount = 0;
    std::size_t mGrowthLimit = 0;
    ChunkHeader* mChunks = nullptr;
    void* mLastAlloc = nullptr;
    void* mLastDealloc = nullptr;
};

} // namespace Nexus::Common::MemoryManagement::Internal
