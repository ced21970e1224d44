// The engine's small process-wide facts: the UI scale, the graphics flags and asset flags, the
// application's information strings, and the fatal assertion.
#include "engine/core/EngineGlobals.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

// Stays at -1 until computeUiScale has run.
constinit std::atomic<float> uiScaleValue { -1.0f };
constinit std::array<std::atomic<bool>, 4> graphicsSettings {};
constinit std::atomic<std::uint32_t> assetFlagWord { 0 };

// Built on first use, so the mutex and the info are ready even for code running during static
// initialisation.
std::mutex& infoMutex()
{
    static std::mutex mutex;
    return mutex;
}

ApplicationInfo& info()
{
    static ApplicationInfo value;
    return value;
}

// Clears first, then sets, as one atomic change. When another thread got in between, the exchange
// reloads flags and the loop tries again, so no change is lost.
void changeAssetFlags(std::uint32_t set, std::uint32_t clear)
{
    std::uint32_t flags = assetFlagWord.load();
    while (!assetFlagWord.compare_exchange_weak(flags, (flags & ~clear) | set)) { }
}

} // namespace

float uiScale()
{
    return uiScaleValue.load(std::memory_order_relaxed);
}

// The scale is height / 320 for landscape ratios of 1.5 and up, otherwise width / 480; portrait
// swaps the two numbers. For 960 x 640, ratio 1.5 gives reference 480 and scale 2. The height must
// not be zero.
void computeUiScale(float width, float height, bool landscape)
{
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    double reference = 0.0;
    if (landscape) {
        reference = ratio >= 1.5 ? 320.0 * ratio : 480.0;
    } else {
        reference = ratio >= 0.6666667 ? 480.0 * ratio : 320.0;
    }
    uiScaleValue.store(static_cast<float>(static_cast<double>(width) / reference), std::memory_order_relaxed);
}

void setGraphicsFlag(int kind, bool on)
{
    if (kind < 0 || kind > 3) {
        return;
    }
    graphicsSettings[static_cast<std::size_t>(kind)].store(on);
    switch (kind) {
    case 0:
        on ? changeAssetFlags(0x10, 0) : changeAssetFlags(0, 0x10);
        break;
    case 1:
        on ? changeAssetFlags(0x08, 0) : changeAssetFlags(0, 0x08);
        break;
    // Kinds 2 and 3 share bits so that 0x04 is never set without 0x01: turning 3 on sets both,
    // turning 2 off clears both. graphicsFlag(3) can therefore still be true after its bit has
    // gone.
    case 2:
        on ? changeAssetFlags(0x01, 0) : changeAssetFlags(0, 0x01 | 0x04);
        break;
    default:
        on ? changeAssetFlags(0x01 | 0x04, 0) : changeAssetFlags(0, 0x04);
        break;
    }
}

bool graphicsFlag(int kind)
{
    return kind >= 0 && kind <= 3 && graphicsSettings[static_cast<std::size_t>(kind)].load();
}

std::uint32_t assetFlags()
{
    return assetFlagWord.load();
}

// Returns a copy made under the lock, so later changes do not reach the caller.
ApplicationInfo applicationInfo()
{
    const std::lock_guard lock(infoMutex());
    return info();
}

void setApplicationInfo(const ApplicationInfo& value)
{
    const std::lock_guard lock(infoMutex());
    info() = value;
}

// Each getter takes its own copy. Callers needing fields that belong together should call
// applicationInfo once.
std::string appName()
{
    return applicationInfo().name;
}
std::string appVersion()
{
    return applicationInfo().version;
}
std::string appTitle()
{
    return applicationInfo().title;
}
std::string appIdentifier()
{
    return applicationInfo().identifier;
}

void resetEngineGlobalsForTests()
{
    uiScaleValue.store(-1.0f);
    for (auto& setting : graphicsSettings) {
        setting.store(false);
    }
    assetFlagWord.store(0);
    setApplicationInfo(ApplicationInfo {});
}
