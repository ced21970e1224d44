// Moves UI time on by whole frames: the delayed calls, the clocked animators and their
// clean-up, as the update loop runs them.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"

#include <cmath>

inline void advanceUiTime(float seconds)
{
    const int frames = static_cast<int>(std::lround(seconds / frameTime()));
    for (int i = 0; i < frames; ++i) {
        DelayObject::tickAll();
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
    }
}
