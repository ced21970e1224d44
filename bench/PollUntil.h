// The benchmarks' wait for a network or service: runs the step until the condition holds or
// the bound passes (a benchmark that cannot reach its state is skipped, never run forever).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

inline constexpr int pollLimitMs = 10000;

inline bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(pollLimitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
        std::this_thread::yield();
    }
    return true;
}
