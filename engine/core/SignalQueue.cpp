// SignalQueue: a queue of ints with a wake-up signal, through which threads hand over work.
#include "engine/core/SignalQueue.h"

#include <algorithm>

void SignalQueue::push(int value)
{
    {
        const std::lock_guard lock(mutex_);
        values_.push_back(value);
        signalled_ = true;
    }
    // Notified after the lock is released, so the woken thread need not wait for this one to let
    // go of the mutex.
    condition_.notify_one();
}

int SignalQueue::waitAndPop(bool discardPending)
{
    std::unique_lock lock(mutex_);
    if (discardPending) {
        signalled_ = false;
    }
    waiting_ = true;
    // The predicate ignores spurious wake-ups and returns at once when a push has already
    // signalled.
    condition_.wait(lock, [this] { return signalled_; });
    waiting_ = false;
    // Stays 0 when remove took the values after the signal was set.
    int value = 0;
    if (!values_.empty()) {
        value = values_.front();
        values_.pop_front();
    }
    signalled_ = false;
    return value;
}

bool SignalQueue::contains(int value) const
{
    const std::lock_guard lock(mutex_);
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

void SignalQueue::remove(int value)
{
    const std::lock_guard lock(mutex_);
    values_.erase(std::remove(values_.begin(), values_.end(), value), values_.end());
}

void SignalQueue::clear()
{
    const std::lock_guard lock(mutex_);
    // Reset together with the values, so a later wait does not wake for values that are gone.
    signalled_ = false;
    values_.clear();
}

bool SignalQueue::isWaiting() const
{
    const std::lock_guard lock(mutex_);
    return waiting_;
}
