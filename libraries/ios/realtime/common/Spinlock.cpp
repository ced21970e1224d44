#include "libraries/ios/realtime/common/Spinlock.h"

#include <cstdio>
#include <cstdlib>

namespace Nexus::Common::Helpers {

void Spinlock::lock()
{
    const Thread::ThreadID self = Thread::getLocalThreadID();
    if(mLockOwner.load(std::memory_order_acquire) != self)
    {
        Thread::ThreadID none;
        while(!mLockOwner.compare_exchange_weak(none, self, std::memory_order_acquire, std::memory_order_relaxed))
            none = Thread::ThreadID();
    }
    ++mLockCount;
}

void Spinlock::unlock()
{
    if(!(mLockOwner.load(std::memory_order_relaxed) == Thread::getLocalThreadID() && mLockCount))
    {
        std::fprintf(stderr, "Spinlock::unlock - assertion failed: mLockOwner.load() == Thread::getLocalThreadID() && mLockCount\n");
        std::abort();
    }
    if(--mLockCount == 0)
        mLockOwner.store(Thread::ThreadID(), std::memory_order_release);
}

} // namespace Nexus::Common::Helpers
