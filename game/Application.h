// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "game/GameApplication.h"

#include <string>

// Its constructor fills the registries every screen relies on (string table, default sounds,
// font slots, text styles, atlas regions, currencies, and on pointer devices the key caps and
// the hot-key hint template), installs the game's top layer and asks for the loading screen.
// The game's screens are built by the game flow over this object; until they exist the
// first screen shows the 2D test screen, with the loading line on the top layer.
class Application : public GameApplication {
public:
    static constexpr int LOADING_SCREEN = 445;
    static constexpr int RESTART_SCREEN = 446;
    static constexpr float defaultStallTimeout = 10.0f;

    // The lighting values the game runs with (see the constructor).
    static constexpr float specularFactor = 1.25f;
    static constexpr float glossMultiply = 1.0f;
    static constexpr float glossAdd = 0.0f;
    // Pointer devices letterbox screens outside these aspect ratios.
    static constexpr float minAspect = 1.0f;
    static constexpr float maxAspect = 2.0f;

    Application();
    ~Application() override;

    void render() override;
    // The game's screens; until they exist only the engine's part of the change runs.
    void showPendingScreen() override;

    // The loading line: font slot 1, right-aligned in the bottom corner of the top layer.
    static constexpr int loadingFontSlot = 1;
    static constexpr int loadingFontSize = 12;
    static constexpr float loadingMargin = 8.0f;

    // The name of the current music track.
    std::string musicTrack;
    // The lockstep stall timer (seconds) and the value it is refilled with.
    float stallTimeout = defaultStallTimeout;
    float stallTimer = defaultStallTimeout;

private:
    void showLoadingText();
    static void registerFontSlots();
    static void registerTextStyles(int deviceType);
    static void registerTextureRegions();
    static void registerCurrencies();
    static void registerKeyCapRegions();
    static void makeHotKeyHintTemplate();

    bool testScreenShown_ = false;
};
