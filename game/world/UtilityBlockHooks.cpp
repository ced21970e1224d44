/*
 * Holds one shared set of hooks and tests each std::function before the call, since calling an
 * empty one throws.
 */
#include "game/world/UtilityBlockHooks.h"

#include "engine/core/SoundCalls.h"

UtilityBlockHooks& utilityBlockHooks()
{
    static UtilityBlockHooks hooks;
    return hooks;
}

void resetUtilityBlockHooks()
{
    utilityBlockHooks() = UtilityBlockHooks {};
}

void utilityShowStickyMessage(const std::string& text, int tag, float seconds)
{
    if (utilityBlockHooks().showStickyMessage) {
        utilityBlockHooks().showStickyMessage(text, tag, seconds);
    }
}

void utilityPlaySoundAt(const std::string& name, float x, float y, float z)
{
    if (utilityBlockHooks().playSoundAt) {
        utilityBlockHooks().playSoundAt(name, x, y, z);
        // Without this return a sound the hook has taken would go to the engine too.
        return;
    }
    playSoundAt(name, x, y, z);
}
