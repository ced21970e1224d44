// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "engine/platform/CorvaneApplication.h"

#include <memory>

class ColoredQuadScene;

// The game's screens are built by the game flow over this object; until they exist the
// first screen shows a fixed scene of coloured quads.
class Application : public CorvaneApplication {
public:
    Application();
    ~Application() override;

    void render() override;

private:
    std::unique_ptr<ColoredQuadScene> scene_;
};
