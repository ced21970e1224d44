// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "engine/platform/CorvaneApplication.h"

// The game's screens are built by the game flow over this object; until they exist the
// first screen shows the 2D test screen.
class Application : public CorvaneApplication {
public:
    Application();
    ~Application() override;

    void render() override;

private:
    bool testScreenShown_ = false;
};
