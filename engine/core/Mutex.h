// Mutex: the engine's recursive lock whose held state other threads can read.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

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
    std::mutex lock_;
    // The holding thread, empty while free. Only the holder stores its own id, so a thread
    // that reads its own id here holds the lock; a relock then costs no atomic exchange.
    std::atomic<std::thread::id> owner_ {};
    // Locks taken by the holder; read and written by the holder only.
    int depth_ = 0;
};
