// Mutex: the engine's recursive lock whose held state other threads can read.
#include "engine/core/Mutex.h"

#include "engine/core/Assert.h"

void Mutex::lock()
{
    lock_.lock();
    const std::lock_guard guard(bookkeeping_);
    ++depth_;
}

void Mutex::unlock()
{
    const std::lock_guard guard(bookkeeping_);
    KM_ASSERT(depth_ > 0, "Mutex::unlock - unlock without a matching lock");
    --depth_;
    lock_.unlock();
}

bool Mutex::isLocked() const
{
    const std::lock_guard guard(bookkeeping_);
    return depth_ != 0;
}
