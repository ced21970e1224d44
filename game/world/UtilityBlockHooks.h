// UtilityBlockHooks: what the utility blocks (flare, farm, lookout, storage, light) call in the
// layers above the world - the sticky message shown to the local player and the sounds at a
// point. Both are presentation and feed nothing back into the simulation. An unfilled message
// hook shows nothing; an unfilled sound hook goes to the sound engine.
//
// Threads: the game thread only.
#pragma once

#include <functional>
#include <string>

struct UtilityBlockHooks {
    // A sticky message on the top layer: text, tag and seconds shown.
    std::function<void(const std::string& text, int tag, float seconds)> showStickyMessage;
    // A sound at a world position.
    std::function<void(const std::string& name, float x, float y, float z)> playSoundAt;
};

// The hooks in use.
UtilityBlockHooks& utilityBlockHooks();
// Every hook back to unset. For the world reset.
void resetUtilityBlockHooks();

// The calls through the hooks.
void utilityShowStickyMessage(const std::string& text, int tag, float seconds);
void utilityPlaySoundAt(const std::string& name, float x, float y, float z);
