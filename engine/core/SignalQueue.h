// SignalQueue: a queue of ints with a wake-up signal, through which threads hand over work.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// Any number of threads push; one thread at a time waits. The signal is a flag, not a count:
// several pushes before one wait wake it once, and that wait takes only the oldest value, so
// the rest stay queued until the next push signals again. The engine's threads push one value
// per hand-over and take it with one wait, which keeps the two in step.
class SignalQueue {
public:
    SignalQueue() = default;
    SignalQueue(const SignalQueue&) = delete;
    SignalQueue& operator=(const SignalQueue&) = delete;

    // Appends the value and wakes the waiter.
    void push(int value);
    // Waits until signalled (at once when a signal is pending, unless `discardPending` drops
    // it first), then takes the oldest value, 0 when none is queued, and clears the signal.
    int waitAndPop(bool discardPending);
    bool contains(int value) const;
    // Removes every occurrence of the value (the signal stays as it is).
    void remove(int value);
    // Drops every value and the pending signal.
    void clear();
    // Whether a thread is waiting in waitAndPop.
    bool isWaiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<int> values_;
    bool signalled_ = false;
    bool waiting_ = false;
};
