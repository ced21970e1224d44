#include "libraries/ios/realtime/common/MessageArena.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Nexus::Common::MemoryManagement::Internal {

namespace {
constexpr std::size_t ALIGNMENT = 16;

std::size_t roundUp(std::size_t bytes)
{
    return (bytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

// The chunk header and the arena in front of the first chunk's blocks, rounded to the alignment.
constexpr std::size_t CHUNK_HEADER = 16;
constexpr std::size_t ARENA_SIZE = (sizeof(MessageArena) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
} // namespace

MessageArena* MessageArena::create()
{
    void* memory = std::malloc(FIRST_CHUNK);
    if (!memory)
        return nullptr;
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->previous = nullptr;
    chunk->size = FIRST_CHUNK;
    auto* arena = new (static_cast<unsigned char*>(memory) + CHUNK_HEADER) MessageArena();
    arena->mChunks = chunk;
    arena->mChunkCount = 1;
    arena->mReservedBytes = FIRST_CHUNK;
    arena->mNext = static_cast<unsigned char*>(memory) + CHUNK_HEADER + ARENA_SIZE;
    arena->mEnd = static_cast<unsigned char*>(memory) + FIRST_CHUNK;
    arena->mNextChunk = 2 * FIRST_CHUNK;
    return arena;
}

bool MessageArena::addChunk(std::size_t atLeast)
{
    if (atLeast > std::numeric_limits<std::size_t>::max() - CHUNK_HEADER - ALIGNMENT)
        return false;
    const std::size_t size = std::max(mNextChunk, roundUp(atLeast) + CHUNK_HEADER);
    void* memory = std::malloc(size);
    if (!memory)
        return false;
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->previous = mChunks;
    chunk->size = size;
    mChunks = chunk;
    ++mChunkCount;
    mReservedBytes += size;
    mNext = static_cast<unsigned char*>(memory) + CHUNK_HEADER;
    mEnd = static_cast<unsigned char*>(memory) + size;
    mNextChunk = std::min(mNextChunk * 2, MAX_CHUNK);
    return true;
}

void* MessageArena::allocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - ALIGNMENT)
        return nullptr;
    // Chunks and steps are multiples of the alignment, so every block starts aligned.
    const std::size_t step = roundUp(bytes);
    if (step > static_cast<std::size_t>(mEnd - mNext) && !addChunk(step))
        return nullptr;
    void* block = mNext;
    mNext += step;
    ++mCut;
    return block;
}

void MessageArena::free(void* block)
{
    if (!block)
        return;
    if (mLive.fetch_sub(1, std::memory_order_acq_rel) == 1)
        destroy();
}

void* MessageArena::reallocate(void* block, std::size_t bytes)
{
    void* moved = allocate(bytes);
    if (moved && block) {
        // The first 8 bytes of a block from allocateBlock record its payload size; the block
        // itself is 16 bytes larger.
        std::uint64_t recorded = 0;
        std::memcpy(&recorded, block, sizeof(recorded));
        std::memcpy(moved, block, std::min<std::size_t>(bytes, static_cast<std::size_t>(recorded) + 16));
    }
    free(block);
    return moved;
}

void MessageArena::close()
{
    const long long change = mCut - OPEN;
    if (mLive.fetch_add(change, std::memory_order_acq_rel) + change == 0)
        destroy();
}

void MessageArena::destroy()
{
    Chunk* chunk = mChunks;
    this->~MessageArena();
    while (chunk) {
        Chunk* previous = chunk->previous;
        std::free(chunk);
        chunk = previous;
    }
}

void* allocateInArena(std::size_t bytes)
{
    BatchState& state = tBatch;
    auto* arena = static_cast<MessageArena*>(state.arena);
    if (!arena) {
        arena = MessageArena::create();
        if (!arena)
            return nullptr;
        state.arena = arena;
    }
    if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(arena->allocate(bytes + sizeof(BlockHeader)));
    if (!header)
        return nullptr;
    header->size = bytes;
    header->allocator = arena;
    return header + 1;
}

MessageArena* currentArena()
{
    return static_cast<MessageArena*>(tBatch.arena);
}

} // namespace Nexus::Common::MemoryManagement::Internal
