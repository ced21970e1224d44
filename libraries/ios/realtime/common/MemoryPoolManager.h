// MemoryManagement::Internal::MemoryPoolManager: 64 power-of-two pools behind one recursive spinlock.
#pragma once

#include "libraries/ios/realtime/common/AllocatorInterface.h"
#include "libraries/ios/realtime/common/MemoryPool.h"
#include "libraries/ios/realtime/common/Spinlock.h"

#include <array>
#include <bit>
#include <cstddef>

namespace Nexus::Common::MemoryManagement::Internal {

// Pool i serves blocks of 2^i bytes. Any thread may call any operation; each holds the spinlock for
// its whole duration. Pools only grow; their chunks go back to the system when the manager dies.
class MemoryPoolManager final : public AllocatorInterface
{
public:
    static constexpr std::size_t POOL_COUNT = 64;

    MemoryPoolManager();

    // Every pool's growth limit becomes bytes / block size, at least 1 block.
    void setGrowthLimit(std::size_t bytes) override;
    // Null for 0 bytes; otherwise a block from the smallest pool whose blocks hold `bytes`.
    void* allocate(std::size_t bytes) override
    {
        if(bytes == 0)
            return nullptr;
        const unsigned index = poolIndexFor(bytes);
        if(index >= POOL_COUNT)
            return nullptr;
        Helpers::SpinlockGuard guard(mLock);
        MemoryPool& pool = mPools[index];
        void* block = pool.alloc();
        if(block)
        {
            ++mAllocations;
            mBytesInUse += pool.getBlockSize();
        }
        return block;
    }
    void free(void* block) override
    {
        if(!block)
            return;
        Helpers::SpinlockGuard guard(mLock);
        ++mDeallocations;
        MemoryPool* pool = MemoryPool::ownerOf(block);
        mBytesInUse -= pool->getBlockSize();
        pool->dealloc(block);
    }
    // Keeps the block while it is large enough and not more than twice as large as needed.
    void* reallocate(void* block, std::size_t bytes) override;

    // Index of the pool that serves `bytes` (1 -> 0, 3 -> 2, 1024 -> 10, 1025 -> 11).
    static unsigned poolIndexFor(std::size_t bytes)
    {
        return bytes <= 1 ? 0u : static_cast<unsigned>(std::bit_width(bytes - 1));
    }
    // Capacity of a block handed out by this manager (0 for null).
    static std::size_t capacityOf(const void* block) { return block ? MemoryPool::ownerOf(block)->getBlockSize() : 0; }

    // Counters kept for diagnostics.
    std::size_t getAllocationCount() const { return mAllocations; }
    std::size_t getDeallocationCount() const { return mDeallocations; }
    std::size_t getBytesInUse() const { return mBytesInUse; }
    const MemoryPool& getPool(unsigned index) const { return mPools[index]; }

private:
    std::array<MemoryPool, POOL_COUNT> mPools;
    Helpers::Spinlock mLock;
    std::size_t mAllocations = 0;
    std::size_t mDeallocations = 0;
    std::size_t mBytesInUse = 0;
};

// The system heap; stateless.
class DirectAllocator : public AllocatorInterface
{
public:
    void setGrowthLimit(std::size_t) override {}
    void* allocate(std::size_t bytes) override;
    void free(void* block) override;
    // Copies the smaller of `bytes` and the size recorded in the old block's allocateBlock header.
    void* reallocate(void* block, std::size_t bytes) override;

    static DirectAllocator& get();
};

} // namespace Nexus::Common::MemoryManagement::Internal
