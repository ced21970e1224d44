// MemoryManagement::Internal::MemoryPoolManager: 64 power-of-two pools behind one recursive spinlock.
#pragma once

#include "libraries/ios/realtime/common/AllocatorInterface.h"
#include "libraries/ios/realtime/common/BatchScope.h"
#include "libraries/ios/realtime/common/MemoryPool.h"
#include "libraries/ios/realtime/common/Spinlock.h"

#include <array>
#include <bit>
#include <cstddef>

namespace Nexus::Common::MemoryManagement::Internal {

// Pool i serves blocks of 2^i bytes. Any thread may call any operation; each holds the spinlock for
// its whole duration (the process-wide manager keeps it on across the operations of a thread's
// BatchScope). Pools only grow; their chunks go back to the system when the manager dies.
class MemoryPoolManager final : public AllocatorInterface {
public:
    static constexpr std::size_t POOL_COUNT = 64;

    constexpr MemoryPoolManager()
    {
        for (unsigned i = 0; i < POOL_COUNT; ++i) {
            // 1024 one-byte blocks, 512 two-byte blocks, ... one block of 1024 bytes and above.
            const std::size_t blocks = i < 10 ? (std::size_t { 1024 } >> i) : 1;
            mPools[i].init(std::size_t { 1 } << i, blocks);
        }
    }

    // Every pool's growth limit becomes bytes / block size, at least 1 block.
    void setGrowthLimit(std::size_t bytes) override;
    // Null for 0 bytes; otherwise a block from the smallest pool whose blocks hold `bytes`.
    void* allocate(std::size_t bytes) override { return allocatePooled(bytes); }
    void free(void* block) override { freePooled(block); }
    // The same two operations, always expanded in place (the hot path of MemoryManagement).
    [[gnu::always_inline]] void* allocatePooled(std::size_t bytes)
    {
        if (bytes == 0)
            return nullptr;
        const unsigned index = poolIndexFor(bytes);
        if (index >= POOL_COUNT)
            return nullptr;
        BatchState& batch = tBatch;
        if (batch.depth && enterBatch(batch)) {
            void* block = allocateLocked(index);
            leaveBatch(batch);
            return block;
        }
        Helpers::SpinlockGuard guard(mLock);
        return allocateLocked(index);
    }
    [[gnu::always_inline]] void freePooled(void* block)
    {
        if (!block)
            return;
        BatchState& batch = tBatch;
        if (batch.depth && enterBatch(batch)) {
            freeLocked(block);
            leaveBatch(batch);
            return;
        }
        Helpers::SpinlockGuard guard(mLock);
        freeLocked(block);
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
    void* allocateLocked(unsigned index)
    {
        MemoryPool& pool = mPools[index];
        void* block = pool.alloc();
        if (block) {
            ++mAllocations;
            mBytesInUse += pool.getBlockSize();
        }
        return block;
    }
    void freeLocked(void* block)
    {
        ++mDeallocations;
        MemoryPool* pool = MemoryPool::ownerOf(block);
        mBytesInUse -= pool->getBlockSize();
        pool->dealloc(block);
    }
    // True when the calling thread's batch keeps (now) this manager's lock; false when it keeps
    // another lock or this is not the process-wide manager (only that one serves batches), in
    // which case the operation takes this lock for itself.
    bool enterBatch(BatchState& batch)
    {
        if (batch.heldLock == &mLock)
            return true;
        if (batch.heldLock || !mShared)
            return false;
        mLock.lock();
        batch.heldLock = &mLock;
        batch.operations = 0;
        return true;
    }
    static void leaveBatch(BatchState& batch)
    {
        if (++batch.operations >= BatchScope::BATCH_OPERATIONS)
            releaseBatchLock(batch);
    }

    std::array<MemoryPool, POOL_COUNT> mPools;
    Helpers::Spinlock mLock;
    std::size_t mAllocations = 0;
    std::size_t mDeallocations = 0;
    std::size_t mBytesInUse = 0;
    bool mShared = false;

    friend union SharedManagerStorage;
};

// Storage of the process-wide manager (AllocatorInterface::get): initialised at compile time, so it
// exists before any thread's first use, and never destroyed, so that blocks released by other
// objects' destructors at process exit stay valid to release.
union SharedManagerStorage {
    constexpr SharedManagerStorage()
        : manager()
    {
        manager.mShared = true;
    }
    ~SharedManagerStorage() { }
    SharedManagerStorage(const SharedManagerStorage&) = delete;
    SharedManagerStorage& operator=(const SharedManagerStorage&) = delete;

    MemoryPoolManager manager;
};
extern constinit SharedManagerStorage gSharedManager;

// The system heap; stateless.
class DirectAllocator : public AllocatorInterface {
public:
    void setGrowthLimit(std::size_t) override { }
    void* allocate(std::size_t bytes) override;
    void free(void* block) override;
    // Copies the smaller of `bytes` and the size recorded in the old block's allocateBlock header.
    void* reallocate(void* block, std::size_t bytes) override;

    static DirectAllocator& get();
};

} // namespace Nexus::Common::MemoryManagement::Internal
