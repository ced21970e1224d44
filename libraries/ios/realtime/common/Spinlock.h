// Helpers::Spinlock: the recursive busy-waiting lock that guards the memory pools.
#pragma once

#include "libraries/ios/realtime/common/Thread.h"

#include <atomic>
#include <cstdint>

namespace Nexus::Common::Helpers {

// Recursive per thread; never sleeps, so hold it only for short operations. Taking the lock again
// on the thread that holds it and releasing it are plain loads and stores; only a thread that does
// not hold it yet pays for an atomic exchange.
class Spinlock {
public:
    void lock()
    {
        const std::uintptr_t self = ownerToken();
        // Only this thread ever stores its own token, so a relaxed load is enough to see it.
        if (mLockOwner.load(std::memory_order_relaxed) != self)
            acquire(self);
        ++mLockCount;
    }
    // Stops the program when the calling thread does not hold the lock.
    void unlock()
    {
        if (mLockOwner.load(std::memory_order_relaxed) != ownerToken() || !mLockCount)
            failUnlock();
        if (--mLockCount == 0)
            mLockOwner.store(0, std::memory_order_release);
    }

private:
    // A value that names the calling thread while it runs (0 names no thread): the address of a
    // thread-local byte, which needs neither a system call nor a first-use check.
    static std::uintptr_t ownerToken()
    {
        static constinit thread_local char marker = 0;
        return reinterpret_cast<std::uintptr_t>(&marker);
    }
    void acquire(std::uintptr_t self);
    [[noreturn]] static void failUnlock();

    std::atomic<std::uintptr_t> mLockOwner { 0 };
    std::uint8_t mLockCount = 0;
};

// Locks on construction, unlocks on destruction.
class SpinlockGuard {
public:
    explicit SpinlockGuard(Spinlock& lock)
        : mLock(lock)
    {
        mLock.lock();
    }
    ~SpinlockGuard() { mLock.unlock(); }
    SpinlockGuard(const SpinlockGuard&) = delete;
    SpinlockGuard& operator=(const SpinlockGuard&) = delete;

private:
    Spinlock& mLock;
};

} // namespace Nexus::Common::Helpers
