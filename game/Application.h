// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "engine/platform/CorvaneApplication.h"

// The game's screens are built by the game flow over this object; until they exist every
// screen is empty (no screen or world layer).
class Application : public CorvaneApplication {
public:
    Application();
    ~Application() override;
};
