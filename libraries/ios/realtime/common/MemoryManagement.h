// MemoryManagement: every allocation of the realtime client (blocks, arrays with their count, objects).
//
// Small blocks come from the process-wide pools of MemoryPoolManager, blocks whose size with their
// 16-byte header passes 32768 bytes from the system heap. Each block records its size and the
// allocator that served it in that header, so any block is released through deallocateBlock.
// Arrays keep their element count in the 8 bytes in front of the first element, so
// deallocateArray knows how many elements to destroy.
//
// A value read from the wire is allocated under an ArenaScope (MessageArena.h): its blocks are cut
// from a few large chunks and released together, so reading and releasing it costs no pool
// operation per block.
//
// Cost per block: reading or releasing a value means one pool operation per string, table and
// array in it, so the pooled path is kept short. allocateBlock and deallocateBlock are expanded in
// place and reach the process-wide pool manager directly (it is constant-initialised, so there is
// no first-use check, and its interface is only used for the other allocators). The pools' lock
// is a recursive spinlock whose atomic exchange dominates an uncontended operation; code that does
// many operations in a row (the BinaryV16 reader, the release of a value or a table) opens a
// BatchScope, under which the calling thread keeps the lock across up to
// BatchScope::BATCH_OPERATIONS operations. Application code (log listeners, custom type
// factories) is always called under a ForeignCallScope, so it never runs while the lock is kept.
#pragma once

#include "libraries/ios/realtime/common/AllocatorInterface.h"
#include "libraries/ios/realtime/common/BatchScope.h"
#include "libraries/ios/realtime/common/MemoryPoolManager.h"
#include "libraries/ios/realtime/common/MessageArena.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace Nexus::Common::MemoryManagement {

// Payload bytes up to which a block still comes from the pools (32768 with the header).
inline constexpr std::size_t MAX_POOLED_BLOCK = 32768 - 16;

namespace Internal {
// The header in front of every block of allocateBlock.
struct BlockHeader {
    std::uint64_t size;
    AllocatorInterface* allocator;
};
static_assert(sizeof(BlockHeader) == 16);
// allocateBlock for blocks too large for the pools (and null for sizes that overflow).
void* allocateDirect(std::size_t bytes);
// allocateInArena when the block does not fit the arena's newest chunk or there is no arena yet
// (MessageArena.cpp).
void* allocateInArenaSlowly(std::size_t bytes);
// allocateBlock under an ArenaScope: a block of the calling thread's arena.
inline void* allocateInArena(std::size_t bytes)
{
    auto* arena = static_cast<MessageArena*>(tBatch.arena);
    if (!arena || bytes > MessageArena::MAX_CHUNK)
        return allocateInArenaSlowly(bytes);
    auto* header = static_cast<BlockHeader*>(arena->cut(bytes + sizeof(BlockHeader)));
    if (!header)
        return nullptr;
    header->size = bytes;
    header->allocator = arena;
    return header + 1;
}
} // namespace Internal

// A block of n bytes (8-byte aligned at least), or null when memory runs out. Any thread. Under an
// ArenaScope (MessageArena.h) the block comes from the thread's arena.
inline void* allocateBlock(std::size_t bytes)
{
    if (Internal::tBatch.arenaDepth) [[unlikely]]
        return Internal::allocateInArena(bytes);
    if (bytes > MAX_POOLED_BLOCK)
        return Internal::allocateDirect(bytes);
    // The common case, expanded in place: a block of the process-wide pools.
    Internal::MemoryPoolManager& pools = Internal::gSharedManager.manager;
    auto* header = static_cast<Internal::BlockHeader*>(pools.allocatePooled(bytes + sizeof(Internal::BlockHeader)));
    if (!header)
        return nullptr;
    header->size = bytes;
    header->allocator = &pools;
    return header + 1;
}
// Null is ignored.
inline void deallocateBlock(void* block)
{
    if (!block)
        return;
    Internal::BlockHeader* header = static_cast<Internal::BlockHeader*>(block) - 1;
    AllocatorInterface* allocator = header->allocator;
    Internal::MemoryPoolManager& pools = Internal::gSharedManager.manager;
    if (allocator == &pools)
        pools.freePooled(header);
    else
        allocator->free(header);
}
// The allocator that served a block of allocateBlock.
AllocatorInterface* allocatorOf(const void* block);

namespace Internal {
inline constexpr std::size_t ARRAY_COUNT_SIZE = 8;

inline std::size_t& arrayCountRef(const void* array)
{
    return *reinterpret_cast<std::size_t*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(array)) - ARRAY_COUNT_SIZE);
}
} // namespace Internal

// The element count stored in front of an array of allocateArray (0 for null).
inline std::size_t getArrayCount(const void* array)
{
    return array ? Internal::arrayCountRef(array) : 0;
}

// An array of count value-initialised elements (numbers and pointers zero, classes default
// constructed), or null when memory runs out. A count of 0 gives a valid address.
template <class T> T* allocateArray(std::size_t count)
{
    static_assert(alignof(T) <= 8, "array elements are 8-byte aligned");
    if (count > (std::numeric_limits<std::size_t>::max() - 64) / sizeof(T))
        return nullptr;
    void* block = allocateBlock(Internal::ARRAY_COUNT_SIZE + count * sizeof(T));
    if (!block)
        return nullptr;
    auto* elements = reinterpret_cast<T*>(static_cast<unsigned char*>(block) + Internal::ARRAY_COUNT_SIZE);
    Internal::arrayCountRef(elements) = count;
    for (std::size_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

namespace Internal {
// allocateArray for a trivial element type without setting the elements: for callers that write
// every element before anything reads it.
template <class T> T* allocateArrayForOverwrite(std::size_t count)
{
    static_assert(std::is_trivially_default_constructible_v<T> && alignof(T) <= 8);
    if (count > (std::numeric_limits<std::size_t>::max() - 64) / sizeof(T))
        return nullptr;
    void* block = allocateBlock(ARRAY_COUNT_SIZE + count * sizeof(T));
    if (!block)
        return nullptr;
    auto* elements = reinterpret_cast<T*>(static_cast<unsigned char*>(block) + ARRAY_COUNT_SIZE);
    arrayCountRef(elements) = count;
    return elements;
}
} // namespace Internal

// Destroys the elements from the last to the first and releases the array. Null is ignored.
template <class T> void deallocateArray(T* array)
{
    if (!array)
        return;
    using Element = std::remove_cv_t<T>;
    auto* elements = const_cast<Element*>(array);
    if constexpr (!std::is_trivially_destructible_v<Element>) {
        // Every element was constructed as an Element by allocateArray: the qualified call skips
        // the virtual dispatch.
        for (std::size_t i = Internal::arrayCountRef(elements); i-- > 0;)
            elements[i].Element::~Element();
    }
    deallocateBlock(reinterpret_cast<unsigned char*>(elements) - Internal::ARRAY_COUNT_SIZE);
}

// A new array of newCount elements holding the first min(old, new) elements of `array`, the rest
// zero; the old array is released. For trivially copyable element types.
template <class T> T* reallocateArray(T* array, std::size_t newCount)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T* moved = allocateArray<T>(newCount);
    if (!moved)
        return nullptr;
    const std::size_t oldCount = getArrayCount(array);
    if (array)
        std::memcpy(moved, array, (oldCount < newCount ? oldCount : newCount) * sizeof(T));
    deallocateArray(array);
    return moved;
}

// One object in its own block.
template <class T, class... Args> T* allocate(Args&&... args)
{
    static_assert(alignof(T) <= 16);
    void* block = allocateBlock(sizeof(T));
    if (!block)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

// Runs the destructor and releases the block. Null is ignored.
template <class T> void deallocate(T* object)
{
    if (!object)
        return;
    using Element = std::remove_cv_t<T>;
    auto* mutableObject = const_cast<Element*>(object);
    mutableObject->~Element();
    deallocateBlock(mutableObject);
}

// A standard allocator over allocateBlock, for standard containers inside the realtime client.
template <class T> class StdAllocator {
public:
    using value_type = T;

    StdAllocator() noexcept = default;
    template <class U> StdAllocator(const StdAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* block = allocateBlock(count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { deallocateBlock(block); }

    template <class U> bool operator==(const StdAllocator<U>&) const noexcept { return true; }
};

} // namespace Nexus::Common::MemoryManagement
