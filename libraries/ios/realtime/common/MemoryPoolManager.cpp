/*
 * Implements the process-wide pool manager and an allocator over the system heap. Both reallocate
 * by taking a new block, copying what fits and freeing the old one. The manager learns the old
 * size from the owning pool and may keep the block, while DirectAllocator reads the size from the
 * block's first bytes.
 */
#include "libraries/ios/realtime/common/MemoryPoolManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Nexus::Common::MemoryManagement {

namespace {
// Storage for an object that is constructed on first use and never destroyed.
template <class T> class Immortal {
public:
    Immortal() { new (mStorage) T(); }
    T& get() { return *std::launder(reinterpret_cast<T*>(mStorage)); }

private:
    alignas(T) unsigned char mStorage[sizeof(T)];
};
} // namespace

Internal::MemoryPoolManager& AllocatorInterface::get()
{
    return Internal::gSharedManager.manager;
}

namespace Internal {

constinit SharedManagerStorage gSharedManager;

void MemoryPoolManager::setGrowthLimit(std::size_t bytes)
{
    Helpers::SpinlockGuard guard(mLock);
    // A limit of 4096 bytes lets the 64-byte pool grow by at most 64 blocks; the minimum of 1
    // matters because a pool treats 0 as no limit.
    for (MemoryPool& pool : mPools)
        pool.setGrowthLimit(std::max<std::size_t>(bytes / pool.getBlockSize(), 1));
}

void* MemoryPoolManager::reallocate(void* block, std::size_t bytes)
{
    // allocate and free below take this lock again, so it must be recursive.
    Helpers::SpinlockGuard guard(mLock);
    const std::size_t capacity = capacityOf(block);
    // A 64-byte block stays for 33 to 64 bytes and moves for 32.
    if (block && capacity >= bytes && capacity / 2 < bytes)
        return block;
    // Zero bytes yields null here, so the call then only releases the old block.
    void* moved = allocate(bytes);
    if (moved && block)
        std::memcpy(moved, block, std::min(bytes, capacity));
    free(block);
    return moved;
}

DirectAllocator& DirectAllocator::get()
{
    static Immortal<DirectAllocator> allocator;
    return allocator.get();
}

void* DirectAllocator::allocate(std::size_t bytes)
{
    return bytes ? std::malloc(bytes) : nullptr;
}

void DirectAllocator::free(void* block)
{
    std::free(block);
}

void* DirectAllocator::reallocate(void* block, std::size_t bytes)
{
    void* moved = allocate(bytes);
    if (moved && block) {
        // The first 8 bytes of a block from allocateBlock record its payload size; the block
        // itself is 16 bytes larger.
        std::uint64_t recorded = 0;
        std::memcpy(&recorded, block, sizeof(recorded));
        // With 100 recorded, growing to 200 bytes copies 116.
        std::memcpy(moved, block, std::min<std::size_t>(bytes, static_cast<std::size_t>(recorded) + 16));
    }
    free(block);
    return moved;
}

} // namespace Internal
} // namespace Nexus::Common::MemoryManagement
