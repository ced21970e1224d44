// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "engine/platform/CorvaneApplication.h"

// The game's screens are built by the game flow over this object; until they exist the
// first screen shows the 2D test screen, with the loading line on the top layer.
class Application : public CorvaneApplication {
public:
    Application();
    ~Application() override;

    void render() override;

    // The loading line: font slot 1, right-aligned in the bottom corner of the top layer.
    static constexpr int loadingFontSlot = 1;
    static constexpr int loadingFontSize = 12;
    static constexpr float loadingMargin = 8.0f;

private:
    void showLoadingText();

    bool testScreenShown_ = false;
};
