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
    if(bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader))
        return nullptr;
    const std::size_t total = bytes + sizeof(BlockHeader);
    AllocatorInterface* allocator = total > MAX_POOLED_BLOCK + sizeof(BlockHeader)
                                        ? static_cast<AllocatorInterface*>(&Internal::DirectAllocator::get())
                                        : static_cast<AllocatorInterface*>(&AllocatorInterface::get());
    void* raw = allocator->allocate(total);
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
    header->allocator->free(header);
}

AllocatorInterface* allocatorOf(const void* block)
{
    return block ? (static_cast<const BlockHeader*>(block) - 1)->allocator : nullptr;
}

} // namespace Nexus::Common::MemoryManagement
