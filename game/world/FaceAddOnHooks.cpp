/*
 * Holds one process-wide set of hooks, built on first use and emptied by assignment on reset; the
 * wrappers test a hook first, because calling an empty std::function throws.
 */
#include "game/world/FaceAddOnHooks.h"

FaceAddOnHooks& faceAddOnHooks()
{
    static FaceAddOnHooks hooks;
    return hooks;
}

void resetFaceAddOnHooks()
{
    faceAddOnHooks() = FaceAddOnHooks();
}

bool faceAddOnGamePaused()
{
    const FaceAddOnHooks& hooks = faceAddOnHooks();
    return hooks.isGamePaused ? hooks.isGamePaused() : false;
}

void faceAddOnPlaySound(const std::string& name, float x, float y, float z)
{
    const FaceAddOnHooks& hooks = faceAddOnHooks();
    if (hooks.playSoundAt) {
        hooks.playSoundAt(name, x, y, z);
    }
}
