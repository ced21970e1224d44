// The frame-rate constants: steps per second and the per-step factors derived from it.
#include "engine/core/FrameRate.h"

#include <algorithm>
#include <atomic>

namespace {

// Zero-initialised atomics hold the start values through `valueOr`, so the constants are
// right even for static initialisers that run before this unit's.
struct Constants {
    std::atomic<float> frameRate { 0.0f };
    std::atomic<float> frameTime { 0.0f };
    std::atomic<float> frameTimeMicros { 0.0f };
    std::atomic<float> stepScale30 { 0.0f };
    std::atomic<float> stepScale60 { 0.0f };
    std::atomic<int> stepsPer30 { 0 };
    std::atomic<float> initialFrameRate { 0.0f };
    std::atomic<float> bootUpFrameRate { 0.0f };
    std::atomic<bool> set { false };
};

constinit Constants constants;

float load(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed);
}

// Acquire pairs with the release in setFrameRate: a reader that sees `set` also sees the
// values stored before it (never a rate of 0 from a constant not yet written).
bool isSet()
{
    return constants.set.load(std::memory_order_acquire);
}

} // namespace

float frameRate()
{
    return isSet() ? load(constants.frameRate) : 30.0f;
}
float frameTime()
{
    return isSet() ? load(constants.frameTime) : 1.0f / 30.0f;
}
float frameTimeMicros()
{
    return isSet() ? load(constants.frameTimeMicros) : (1.0f / 30.0f) * 1000000.0f;
}
float stepScale30()
{
    return isSet() ? load(constants.stepScale30) : 1.0f;
}
float stepScale60()
{
    return isSet() ? load(constants.stepScale60) : 0.5f;
}
int stepsPer30()
{
    return isSet() ? constants.stepsPer30.load(std::memory_order_relaxed) : 1;
}
float initialFrameRate()
{
    return load(constants.initialFrameRate);
}

float bootUpFrameRate()
{
    return load(constants.bootUpFrameRate);
}

void setBootUpFrameRate(float fps)
{
    constants.bootUpFrameRate.store(fps, std::memory_order_relaxed);
}

void setFrameRate(int fps)
{
    const float rate = static_cast<float>(std::max(fps, 1));
    const float time = 1.0f / rate;
    constants.frameRate.store(rate, std::memory_order_relaxed);
    constants.frameTime.store(time, std::memory_order_relaxed);
    constants.frameTimeMicros.store(time * 1000000.0f, std::memory_order_relaxed);
    constants.stepScale30.store(30.0f / rate, std::memory_order_relaxed);
    constants.stepScale60.store(60.0f / rate, std::memory_order_relaxed);
    constants.stepsPer30.store(std::max(static_cast<int>(rate / 30.0f), 1), std::memory_order_relaxed);
    if (load(constants.initialFrameRate) == 0.0f) {
        constants.initialFrameRate.store(rate, std::memory_order_relaxed);
    }
    constants.set.store(true, std::memory_order_release);
}

void resetFrameRateForTests()
{
    constants.set.store(false, std::memory_order_relaxed);
    constants.initialFrameRate.store(0.0f, std::memory_order_relaxed);
    constants.bootUpFrameRate.store(0.0f, std::memory_order_relaxed);
}
