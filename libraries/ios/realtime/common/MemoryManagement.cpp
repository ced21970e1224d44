#include "libraries/ios/realtime/common/MemoryManagement.h"

#include "libraries/ios/realtime/common/MemoryPoolManager.h"

namespace Nexus::Common::MemoryManagement {

namespace {
struct BlockHeader
{
    std::uint64_t size;
    AllocatorInterface* allocator;
};
static_assert(sizeof(BlockHeader) == 16);
} // namespace

void* allocateBlock(std::size_t bytes)
{
    const std::size_t total = bytes + sizeof(BlockHeader);
    void* raw = nullptr;
    AllocatorInterface* allocator = nullptr;
    if(bytes <= MAX_POOLED_BLOCK)
    {
        // The common case: called directly, without going through the allocator interface.
        Internal::MemoryPoolManager& pools = AllocatorInterface::get();
        raw = pools.Internal::MemoryPoolManager::allocate(total);
        allocator = &pools;
    }
    else
    {
        if(bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader))
            return nullptr;
        Internal::DirectAllocator& heap = Internal::DirectAllocator::get();
        raw = heap.allocate(total);
        allocator = &heap;
    }
    if(!raw)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->size = bytes;
    header->allocator = allocator;
    return header + 1;
}

void deallocateBlock(void* block)
{
    if(!block)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    AllocatorInterface* allocator = header->allocator;
    Internal::MemoryPoolManager& pools = AllocatorInterface::get();
    if(allocator == &pools)
        pools.Internal::MemoryPoolManager::free(header);
    else
        allocator->free(header);
}

AllocatorInterface* allocatorOf(const void* block)
{
    return block ? (static_cast<const BlockHeader*>(block) - 1)->allocator : nullptr;
}

} // namespace Nexus::Common::MemoryManagement
