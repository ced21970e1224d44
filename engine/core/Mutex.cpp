// Mutex: the engine's recursive lock whose held state other threads can read.
#include "engine/core/Mutex.h"

#include "engine/core/Assert.h"

void Mutex::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return;
    }
    lock_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
}

void Mutex::unlock()
{
    KM_ASSERT(owner_.load(std::memory_order_relaxed) == std::this_thread::get_id() && depth_ > 0,
        "Mutex::unlock - unlock without a matching lock");
    // After lock, lock, unlock, depth_ is 1 and lock_ stays held.
    if (--depth_ != 0)
        return;
    // Cleared while lock_ is still held: after the release another thread may have stored its own
    // id, which this store would wipe.
    owner_.store(std::thread::id {}, std::memory_order_relaxed);
    lock_.unlock();
}

bool Mutex::isLocked() const
{
    return owner_.load(std::memory_order_acquire) != std::thread::id {};
}
