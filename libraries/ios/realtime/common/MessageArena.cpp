#include "libraries/ios/realtime/common/MessageArena.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace Nexus::Common::MemoryManagement::Internal {

namespace {
constexpr std::size_t ALIGNMENT = MessageArena::ALIGNMENT;

std::size_t roundUp(std::size_t bytes)
{
    return (bytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

// The chunk header and the arena in front of the first chunk's blocks, rounded to the alignment.
constexpr std::size_t CHUNK_HEADER = 16;
constexpr std::size_t ARENA_SIZE = (sizeof(MessageArena) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);

// Chunks of the standard sizes (FIRST_CHUNK doubled up to MAX_CHUNK) that arenas gave back, kept
// for the next arenas up to MAX_SPARE_BYTES in all. Without them every value read would take fresh
// memory from the system and fault in each of its pages again, because the allocator hands the
// freed chunks back to the system together.
class SpareChunks {
public:
    static constexpr std::size_t CLASSES = std::bit_width(MessageArena::MAX_CHUNK / MessageArena::FIRST_CHUNK);
    static constexpr std::size_t MAX_SPARE_BYTES = std::size_t { 4 } << 20;

    static SpareChunks& get()
    {
        // Never destroyed: arenas may go back at process exit, after static destructors ran.
        alignas(SpareChunks) static unsigned char storage[sizeof(SpareChunks)];
        static SpareChunks* chunks = new (storage) SpareChunks();
        return *chunks;
    }

    // A chunk of `size` bytes: a spare one when there is one, else from the system (null when refused).
    void* take(std::size_t size)
    {
        if (const std::size_t index = classOf(size); index < CLASSES) {
            std::lock_guard<std::mutex> lock(mMutex);
            if (void* chunk = mFree[index]) {
                mFree[index] = *static_cast<void**>(chunk);
                mBytes -= size;
                return chunk;
            }
        }
        return std::malloc(size);
    }
    // Keeps a chunk of a standard size while there is room, else gives it to the system.
    void give(void* chunk, std::size_t size)
    {
        if (const std::size_t index = classOf(size); index < CLASSES) {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mBytes + size <= MAX_SPARE_BYTES) {
                *static_cast<void**>(chunk) = mFree[index];
                mFree[index] = chunk;
                mBytes += size;
                return;
            }
        }
        std::free(chunk);
    }
    void releaseAll()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (void*& head : mFree)
            while (head) {
                void* next = *static_cast<void**>(head);
                std::free(head);
                head = next;
            }
        mBytes = 0;
    }
    std::size_t bytes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBytes;
    }

private:
    // The class of a standard size (FIRST_CHUNK << class), or CLASSES for any other size.
    static std::size_t classOf(std::size_t size)
    {
        if (size < MessageArena::FIRST_CHUNK || size > MessageArena::MAX_CHUNK || !std::has_single_bit(size))
            return CLASSES;
        return static_cast<std::size_t>(std::bit_width(size / MessageArena::FIRST_CHUNK)) - 1;
    }

    std::mutex mMutex;
    // Singly linked through each chunk's first word.
    void* mFree[CLASSES] = {};
    std::size_t mBytes = 0;
};
} // namespace

void MessageArena::releaseSpareChunks()
{
    SpareChunks::get().releaseAll();
}

std::size_t MessageArena::getSpareBytes()
{
    return SpareChunks::get().bytes();
}

MessageArena* MessageArena::create()
{
    void* memory = SpareChunks::get().take(FIRST_CHUNK);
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
    // A standard size (a power of two up to MAX_CHUNK) where the block fits one, so that the chunk
    // can serve later arenas; a block larger than MAX_CHUNK gets a chunk of exactly its size.
    const std::size_t needed = roundUp(atLeast) + CHUNK_HEADER;
    const std::size_t size = needed <= MAX_CHUNK ? std::max(mNextChunk, std::bit_ceil(needed)) : needed;
    void* memory = SpareChunks::get().take(size);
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
    BatchState& batch = tBatch;
    if (batch.depth) {
        // Under a batch (the release of a value), the blocks are counted when it ends.
        if (batch.pendingArena != this) {
            if (batch.pendingArena)
                flushArenaFrees(batch);
            batch.pendingArena = this;
        }
        ++batch.pendingFrees;
        return;
    }
    giveBack(1);
}

void MessageArena::giveBack(long long blocks)
{
    if (mLive.fetch_sub(blocks, std::memory_order_acq_rel) == blocks)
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
    SpareChunks& spare = SpareChunks::get();
    while (chunk) {
        Chunk* previous = chunk->previous;
        spare.give(chunk, chunk->size);
        chunk = previous;
    }
}

void* allocateInArenaSlowly(std::size_t bytes)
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

void flushArenaFrees(BatchState& batch)
{
    auto* arena = static_cast<MessageArena*>(batch.pendingArena);
    const long long blocks = batch.pendingFrees;
    batch.pendingArena = nullptr;
    batch.pendingFrees = 0;
    arena->giveBack(blocks);
}

MessageArena* currentArena()
{
    return static_cast<MessageArena*>(tBatch.arena);
}

} // namespace Nexus::Common::MemoryManagement::Internal
