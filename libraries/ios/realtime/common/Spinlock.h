// Helpers::Spinlock: the recursive busy-waiting lock that guards the memory pools.
#pragma once

#include "libraries/ios/realtime/common/Thread.h"

#include <atomic>
#include <cstdint>

namespace Nexus::Common::Helpers {

// Recursive per thread; never sleeps, so hold it only for short operations.
class Spinlock
{
public:
    void lock();
    // Stops the program when the calling thread does not hold the lock.
    void unlock();

private:
    std::atomic<Thread::ThreadID> mLockOwner{Thread::ThreadID()};
    std::uint8_t mLockCount = 0;
};

// Locks on construction, unlocks on destruction.
class SpinlockGuard
{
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
