// An input-script target that takes nothing and refuses every screen request, for tests of
// commands that act on the game rather than on the view.
#pragma once

#include "engine/platform/InputScriptRunner.h"

#include <cstdint>

class IdleScriptTarget : public InputScriptTarget {
public:
    void touch(int, TouchPhase, float, float) override { }
    void pointerMotion(PointerMotion, float, float) override { }
    void pointerButton(int, bool, float, float) override { }
    void key(int, bool) override { }
    void lifecycle(Lifecycle) override { }
    bool requestScreen(std::int16_t) override { return false; }
};
