// ThreadLock: a re-entrant owner lock that waits by polling, for very short critical sections.
#include "engine/core/ThreadLock.h"

#include "engine/core/Assert.h"

bool ThreadLock::tryLock()
{
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard guard(guard_);
    if (count_ == 0) {
        owner_ = self;
        count_ = 1;
        return true;
    }
    if (owner_ == self) {
        ++count_;
        return true;
    }
    return false;
}

void ThreadLock::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        bool heldByOther = false;
        {
            const std::lock_guard guard(guard_);
            heldByOther = count_ != 0 && owner_ != self;
        }
        while (heldByOther) {
            // Polls without sleeping; yielding lets the holder run when cores are scarce.
            std::this_thread::yield();
            const std::lock_guard guard(guard_);
            heldByOther = count_ != 0;
        }
        if (tryLock()) {
            return;
        }
    }
}

void ThreadLock::unlock()
{
    const std::lock_guard guard(guard_);
    KM_ASSERT(count_ > 0 && owner_ == std::this_thread::get_id(),
        "ThreadLock::unlock - unlocked by a thread that does not hold it");
    if (count_ == 1) {
        owner_ = std::thread::id();
    }
    --count_;
}
