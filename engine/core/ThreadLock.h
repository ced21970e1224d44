// ThreadLock: a re-entrant owner lock that waits by polling, for very short critical sections.
#pragma once

#include <mutex>
#include <thread>

// A lock owned by one thread at a time, which may take it again (it counts). Another thread
// that wants it polls until it is free instead of sleeping, so it suits only sections of a
// few instructions (the sound engine's). Meets Lockable (lock, unlock, try_lock).
class ThreadLock {
public:
    ThreadLock() = default;
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    // Takes the lock when it is free or already the caller's; false when another thread
    // holds it. Never waits.
    bool tryLock();
    // Polls until the lock is the caller's.
    void lock();
    // Gives back one level. Precondition: the calling thread holds the lock.
    void unlock();

    bool try_lock() { return tryLock(); }

private:
    std::mutex guard_;
    std::thread::id owner_;
    int count_ = 0;
};
