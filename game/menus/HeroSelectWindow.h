// HeroSelectWindow: the hero selection window a match begins with.
#pragma once

#include "engine/ui/Window.h"

class HeroSelectWindow : public Window {
public:
    HeroSelectWindow();
};
