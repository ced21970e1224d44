#include "game/menus/GameThreadHandOver.h"

#include <utility>

bool GameThreadHandOver::runOnGameThread(std::function<void()> task)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A task handed over earlier from another loading thread goes first.
    done_.wait(lock, [this] { return closed_ || !task_; });
    if (closed_)
        return false;
    task_ = std::move(task);
    const unsigned long long mine = finished_ + 1;
    done_.wait(lock, [this, mine] { return closed_ || finished_ >= mine; });
    return finished_ >= mine;
}

void GameThreadHandOver::runPending()
{
    std::function<void()> task;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (closed_ || !task_)
            return;
        task = task_;
    }
    // Run outside the lock: the task may take long or hand over nothing itself.
    task();
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        task_ = nullptr;
        ++finished_;
    }
    done_.notify_all();
}

void GameThreadHandOver::close()
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
        task_ = nullptr;
    }
    done_.notify_all();
}

bool GameThreadHandOver::isClosed()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return closed_;
}
