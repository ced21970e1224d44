// MemoryManagement::Internal::MessageArena and MemoryManagement::ArenaScope: the blocks of one
// received value, cut from a few large chunks and given back to the system together.
//
// Reading a value from the wire builds it from many small blocks (each string, table, element
// array). Taking each from the pools and giving each back to them costs a pool operation per
// block, and a release that walks the pools' free stacks misses the cache once per block. While an
// ArenaScope lives, every allocateBlock of the calling thread is instead cut from the thread's
// current arena by moving a pointer; the arena is created on the first such block, so a read that
// allocates nothing creates none.
//
// The blocks stay ordinary blocks: each records the arena as its allocator, and deallocateBlock
// takes it back as it takes back any other. Giving one back only counts it; once the scope has
// ended and every block has come back (from any thread, in any order), the arena returns its
// chunks at once (to a bounded set of spare chunks, so that the next value reuses memory whose
// pages are already there, and beyond that to the system). A value read under a scope therefore keeps its arena's
// memory until the last of its blocks is released, and a block released early is not reused.
#pragma once

#include "libraries/ios/realtime/common/AllocatorInterface.h"
#include "libraries/ios/realtime/common/BatchScope.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Nexus::Common::MemoryManagement {

namespace Internal {

class MessageArena final : public AllocatorInterface {
public:
    // The first chunk's bytes; each further chunk is twice the one before, up to MAX_CHUNK (a
    // block larger than that gets a chunk of its own size), so a value of n bytes costs about
    // log2(MAX_CHUNK / FIRST_CHUNK) chunks and then one per MAX_CHUNK. Chunks stay below the size
    // from which the system allocator maps memory for each request.
    static constexpr std::size_t FIRST_CHUNK = 4096;
    static constexpr std::size_t MAX_CHUNK = std::size_t { 1 } << 16;
    // Every block starts at a multiple of this.
    static constexpr std::size_t ALIGNMENT = 16;
    // Bytes ahead of the newest block that cut() asks the processor to fetch (prefetching past
    // the chunk's end is harmless: it never faults).
    static constexpr std::size_t CUT_PREFETCH_DISTANCE = 256;

    // A new arena, open (its scope holds it), or null when the system refuses the memory.
    static MessageArena* create();

    // Does nothing: an arena's growth follows its chunk sizes.
    void setGrowthLimit(std::size_t) override { }
    // A 16-byte aligned block cut from the newest chunk (a new chunk when it does not fit), or null
    // for 0 bytes or when the system refuses a chunk. Only the thread of the open scope calls it.
    void* allocate(std::size_t bytes) override;
    // allocate() with its common case expanded in place: a block that fits the newest chunk.
    [[gnu::always_inline]] void* cut(std::size_t bytes)
    {
        const std::size_t step = (bytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
        if (bytes - 1 < MAX_CHUNK && step <= static_cast<std::size_t>(mEnd - mNext)) {
            void* block = mNext;
            mNext += step;
            ++mCut;
            // Blocks are written as soon as they are cut, and the chunk's memory is new to the
            // caches: have the bytes a little ahead fetched while this block is filled.
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(mNext) + CUT_PREFETCH_DISTANCE), 1);
            return block;
        }
        return allocate(bytes);
    }
    // Counts the block as given back (under a BatchScope, once the scope ends); the last block of a
    // closed arena releases the arena. Any thread.
    void free(void* block) override;
    // Counts `blocks` blocks as given back at once.
    void giveBack(long long blocks);
    // A new block of this arena holding the smaller of `bytes` and the old block's recorded size
    // with its header; the old block is given back.
    void* reallocate(void* block, std::size_t bytes) override;
    // The scope has ended: no more blocks are cut, and the arena goes once every block is back.
    void close();

    // Gives every spare chunk back to the system. Chunks of the standard sizes that arenas released
    // are kept (up to 4 MB in all) for the arenas that follow.
    static void releaseSpareChunks();
    static std::size_t getSpareBytes();

    std::size_t getChunkCount() const { return mChunkCount; }
    // Bytes of every chunk taken from the system.
    std::size_t getReservedBytes() const { return mReservedBytes; }

private:
    struct Chunk {
        Chunk* previous;
        std::size_t size;
    };

    MessageArena() = default;
    ~MessageArena() override = default;
    bool addChunk(std::size_t atLeast);
    // Frees every chunk (the first one holds the arena itself).
    void destroy();

    // Blocks cut and not yet given back, plus OPEN while the scope lives. Blocks are counted into
    // it in one step when the scope closes; until then it only goes down from OPEN.
    static constexpr long long OPEN = 1LL << 62;
    std::atomic<long long> mLive { OPEN };
    long long mCut = 0;
    unsigned char* mNext = nullptr;
    unsigned char* mEnd = nullptr;
    Chunk* mChunks = nullptr;
    std::size_t mNextChunk = FIRST_CHUNK;
    std::size_t mChunkCount = 0;
    std::size_t mReservedBytes = 0;
};

// allocateInArena (in MemoryManagement.h) serves allocateBlock under an ArenaScope from the
// calling thread's arena, creating it on the first block.
// The calling thread's arena: null outside an ArenaScope and before its first block.
MessageArena* currentArena();

} // namespace Internal

// While an ArenaScope lives on a thread, that thread's blocks come from one MessageArena; nested
// scopes share the outermost one's arena, which is closed when that scope ends. A ForeignCallScope
// suspends it, so that code outside the realtime client allocates as usual.
class ArenaScope {
public:
    ArenaScope() noexcept { ++Internal::tBatch.arenaDepth; }
    ~ArenaScope()
    {
        Internal::BatchState& state = Internal::tBatch;
        if (--state.arenaDepth == 0 && state.arena) {
            auto* arena = static_cast<Internal::MessageArena*>(state.arena);
            state.arena = nullptr;
            arena->close();
        }
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
};

} // namespace Nexus::Common::MemoryManagement
