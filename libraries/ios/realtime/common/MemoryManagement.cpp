/*
 * Serves blocks too large for the pools from the DirectAllocator, and reads a block's allocator
 * back from its header.
 */
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include "libraries/ios/realtime/common/MemoryPoolManager.h"

namespace Nexus::Common::MemoryManagement {

namespace Internal {

void* allocateDirect(std::size_t bytes)
{
    // Without this test a size near the maximum would wrap when the 16 header bytes are added,
    // giving a far too small block.
    if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader))
        return nullptr;
    DirectAllocator& heap = DirectAllocator::get();
    auto* header = static_cast<BlockHeader*>(heap.allocate(bytes + sizeof(BlockHeader)));
    if (!header)
        return nullptr;
    header->size = bytes;
    header->allocator = &heap;
    return header + 1;
}

} // namespace Internal

AllocatorInterface* allocatorOf(const void* block)
{
    return block ? (static_cast<const Internal::BlockHeader*>(block) - 1)->allocator : nullptr;
}

} // namespace Nexus::Common::MemoryManagement
