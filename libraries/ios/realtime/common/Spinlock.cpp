#include "libraries/ios/realtime/common/Spinlock.h"

#include <cstdio>
#include <cstdlib>

namespace Nexus::Common::Helpers {

void Spinlock::acquire(std::uintptr_t self)
{
    for (;;) {
        std::uintptr_t none = 0;
        if (mLockOwner.compare_exchange_weak(none, self, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        // Wait with plain loads until the lock looks free, so that waiting threads do not keep
        // stealing the cache line from the holder.
        while (mLockOwner.load(std::memory_order_relaxed) != 0) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__)
            asm volatile("yield");
#endif
        }
    }
}

void Spinlock::failUnlock()
{
    std::fprintf(
        stderr, "Spinlock::unlock - assertion failed: mLockOwner.load() == Thread::getLocalThreadID() && mLockCount\n");
    std::abort();
}

} // namespace Nexus::Common::Helpers
