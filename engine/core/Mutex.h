// Mutex: the engine's recursive lock whose held state other threads can read.
#pragma once

#include <mutex>

// A recursive lock. The holder may lock it again; it is free once every lock has been
// matched by an unlock. `isLocked` answers from any thread without waiting for the holder
// (the framebuffer code asks it of the global event locks to know whether a global event is
// being handled). Meets BasicLockable, so std::lock_guard<Mutex> and std::scoped_lock work.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until the calling thread holds the lock; recursive on the holder.
    void lock();
    // Precondition: the calling thread holds the lock.
    void unlock();
    // Whether any thread holds the lock at this moment.
    bool isLocked() const;

private:
    std::recursive_mutex lock_;
    // Guards `depth_`, held only briefly, so readers never wait for the holder of `lock_`.
    mutable std::mutex bookkeeping_;
    int depth_ = 0;
};
