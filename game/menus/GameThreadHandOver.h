// GameThreadHandOver: how a loading thread has a task run on the game thread and waits for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// One task at a time: the loading thread hands it over and blocks; the game thread runs it at
// its next frame and releases the loading thread. Once closed (the window that ran the tasks
// went away) no task runs any more and a waiting loading thread is released at once.
class GameThreadHandOver {
public:
    // Loading thread: runs the task on the game thread and returns once it ran; false, with
    // the task not run, when the hand-over is closed.
    bool runOnGameThread(std::function<void()> task);
    // Game thread: runs the task handed over, if any.
    void runPending();
    // Game thread: stops the hand-over.
    void close();
    bool isClosed();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::function<void()> task_;
    bool closed_ = false;
    // Counts the tasks run, so that a waiter knows its own one ran.
    unsigned long long finished_ = 0;
};
