/*
 * Holds the one table of callbacks through which the scene reaches the layers above, and wraps a
 * few of them in getters that test the hook on every call, so hooks can be filled or replaced at
 * any time.
 */
#include "game/world/EnvironmentHooks.h"

namespace {

std::int32_t& standInControlMode()
{
    static std::int32_t mode = 0;
    return mode;
}

} // namespace

EnvironmentHooks& environmentHooks()
{
    static EnvironmentHooks hooks;
    return hooks;
}

void resetEnvironmentHooks()
{
    // Assigns in place, so references already obtained from environmentHooks() stay valid but now
    // see empty hooks.
    environmentHooks() = EnvironmentHooks {};
    standInControlMode() = 0;
}

std::int32_t sceneControlMode()
{
    const EnvironmentHooks& hooks = environmentHooks();
    return hooks.controlMode ? hooks.controlMode() : standInControlMode();
}

void setSceneControlMode(std::int32_t mode)
{
    const EnvironmentHooks& hooks = environmentHooks();
    // The getter tests controlMode, not this hook; fill both together, or a mode set here may not
    // be read back.
    if (hooks.setControlMode) {
        hooks.setControlMode(mode);
        return;
    }
    standInControlMode() = mode;
}

std::int32_t sceneGamePhase()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    return environmentHooks().gamePhase ? environmentHooks().gamePhase() : 0;
}

std::int32_t scenePlaySubState()
{
    return environmentHooks().playSubState ? environmentHooks().playSubState() : 0;
}

CameraSettings sceneCameraSettings()
{
    return environmentHooks().cameraSettings ? environmentHooks().cameraSettings() : CameraSettings {};
}

std::int32_t sceneFingersDown()
{
    return environmentHooks().fingersDown ? environmentHooks().fingersDown() : 0;
}
