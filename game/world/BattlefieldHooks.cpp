/*
 * Holds the one shared table of battlefield callbacks and wraps some of them in functions that
 * work when a hook is unset. The wrappers look the hook up on each call, so a hook can be set or
 * replaced at any time.
 */
#include "game/world/BattlefieldHooks.h"

#include <chrono>

namespace {
constexpr std::int32_t defaultPlayerCount = 2;
// The set-up's grid for the first map size on the long layout.
constexpr std::array<std::int32_t, 3> defaultGrid { 60, 30, 25 };
} // namespace

BattlefieldHooks& battlefieldHooks()
{
    static BattlefieldHooks hooks;
    return hooks;
}

void resetBattlefieldHooks()
{
    // Assigned in place, so references to the table stay valid, but its hooks are unset again.
    battlefieldHooks() = BattlefieldHooks {};
}

std::int32_t battlefieldPlayerCount()
{
    const auto& hook = battlefieldHooks().matchPlayerCount;
    return hook ? hook() : defaultPlayerCount;
}

std::array<std::int32_t, 3> battlefieldGridSize()
{
    const auto& hook = battlefieldHooks().battlefieldGridSize;
    return hook ? hook() : defaultGrid;
}

std::int32_t battlefieldGamePhase()
{
    const auto& hook = battlefieldHooks().gamePhase;
    return hook ? hook() : 0;
}

void battlefieldAlert(const std::string& text, std::int32_t level)
{
    if (const auto& hook = battlefieldHooks().showAlert) {
        hook(text, level);
    }
}

std::int64_t battlefieldWallClockSeconds()
{
    if (const auto& hook = battlefieldHooks().wallClockSeconds) {
        return hook();
    }
    // The fallback is the system clock in whole seconds, which can jump when the clock is changed.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
