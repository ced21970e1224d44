// AttackOptionsWindow: the sandbox's attack choices.
#pragma once

#include "engine/ui/Window.h"

// Filled by the in-match windows; until then a plain window.
class AttackOptionsWindow : public Window {
public:
    AttackOptionsWindow() { className = "AttackOptionsWindow"; }
};
