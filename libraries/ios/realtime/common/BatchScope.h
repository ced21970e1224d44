// MemoryManagement::BatchScope and ForeignCallScope: keeping the memory pools' lock across a run of
// pool operations of one thread, and giving it back around calls into application code.
#pragma once

namespace Nexus::Common::MemoryManagement {

namespace Internal {
// The calling thread's batch (see BatchScope): how deep its scopes nest, the lock it keeps between
// pool operations (null while it keeps none) and the operations done since it took that lock; and
// its arena (see ArenaScope in MessageArena.h): how deep those scopes nest and the arena its blocks
// come from (null until the first block).
struct BatchState {
    unsigned int depth = 0;
    unsigned int operations = 0;
    void* heldLock = nullptr;
    unsigned int arenaDepth = 0;
    void* arena = nullptr;
    // Blocks of one arena given back under the batch and not yet counted there (see
    // MessageArena::free); they are counted when the outermost scope ends.
    void* pendingArena = nullptr;
    long long pendingFrees = 0;
};
extern constinit thread_local BatchState tBatch;
// Gives back the lock that the calling thread's batch keeps.
void releaseBatchLock(BatchState& batch);
// Counts the batch's pending arena blocks as given back (MessageArena.cpp).
void flushArenaFrees(BatchState& batch);
} // namespace Internal

// While a BatchScope lives, the calling thread keeps the pools' lock from one pool operation to the
// next instead of taking and releasing it around each one, so that a run of many small allocations
// and releases (reading or releasing a large value) pays for one atomic exchange instead of one per
// block; likewise the blocks it gives back to an arena are counted there in one step. The lock is given back after BATCH_OPERATIONS operations, so that other threads wait no
// longer than that, and when the outermost scope ends. Code run under a batch must never wait for
// another thread; calls into code outside the realtime client (log listeners, custom type
// factories) are made under a ForeignCallScope. Scopes nest.
class BatchScope {
public:
    static constexpr unsigned int BATCH_OPERATIONS = 64;

    BatchScope() noexcept { ++Internal::tBatch.depth; }
    ~BatchScope()
    {
        Internal::BatchState& batch = Internal::tBatch;
        if (--batch.depth == 0) {
            if (batch.heldLock)
                Internal::releaseBatchLock(batch);
            if (batch.pendingArena)
                Internal::flushArenaFrees(batch);
        }
    }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
};

// Suspends the calling thread's batch (giving back the lock it keeps) and its arena for the
// scope's lifetime, so that code outside the realtime client never runs while this thread keeps
// the pools' lock, and allocates from the pools as usual.
class ForeignCallScope {
public:
    ForeignCallScope() noexcept
        : mDepth(Internal::tBatch.depth)
        , mArenaDepth(Internal::tBatch.arenaDepth)
        , mArena(Internal::tBatch.arena)
    {
        Internal::BatchState& batch = Internal::tBatch;
        if (batch.heldLock)
            Internal::releaseBatchLock(batch);
        batch.depth = 0;
        batch.arenaDepth = 0;
        batch.arena = nullptr;
    }
    ~ForeignCallScope()
    {
        Internal::BatchState& batch = Internal::tBatch;
        // Foreign code cannot leave a batch or an arena open (its scopes have ended), so nothing is
        // held here.
        batch.depth = mDepth;
        batch.arenaDepth = mArenaDepth;
        batch.arena = mArena;
    }
    ForeignCallScope(const ForeignCallScope&) = delete;
    ForeignCallScope& operator=(const ForeignCallScope&) = delete;

private:
    unsigned int mDepth;
    unsigned int mArenaDepth;
    void* mArena;
};

} // namespace Nexus::Common::MemoryManagement
