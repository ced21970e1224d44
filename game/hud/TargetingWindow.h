// TargetingWindow: the window through which the player picks the target of an order.
#pragma once

#include "engine/ui/Window.h"

class TargetingWindow : public Window {
public:
    TargetingWindow();
};
