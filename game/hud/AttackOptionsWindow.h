// AttackOptionsWindow: the sandbox's choice of the attacks to start.
#pragma once

#include "engine/ui/Window.h"

class AttackOptionsWindow : public Window {
public:
    AttackOptionsWindow();
};
