// UIPanel: the framed backdrop of windows and dialogs - one of four frame images with a
// pulsing inner glow, a flash and the dark-backdrop style.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Sprite.h"

#include <cstdint>

class UIPanel : public Sprite {
public:
    static constexpr std::int32_t skinTiny = 0;
    static constexpr std::int32_t skinSmall = 1;
    static constexpr std::int32_t skinMedium = 2;
    static constexpr std::int32_t skinBig = 3;
    // The colour the game's windows pass.
    static constexpr std::int32_t windowColor = 0xC8DBDB;
    // The glow is this much narrower and lower than the panel.
    static constexpr float glowMargin = 8.0f;
    static constexpr float glowAlpha = 0.3f;
    static constexpr float glowReturnAlpha = 0.35f;
    // A flash lightens the colour towards white by at least this.
    static constexpr float minimumFlashLightening = 0.2f;
    static constexpr std::int32_t styleDarkBackdrop = 4;
    static constexpr float backdropAlpha = 0.6f;

    UIPanel(std::int32_t skin, std::int32_t rgb);
    ~UIPanel() override;

    // A light rectangle over the inner area that fades from alpha to 0 and removes itself.
    virtual void flash(float alphaValue, float seconds, float delay);
    // Style 4: the frame moves into a child sprite over a dark backdrop; others do nothing.
    virtual void applyStyle(std::int32_t style);
    Sprite* getInnerGlow() const { return innerGlow.get(); }

    // The frame image of a skin, or null for a skin without one.
    static const char* frameImageName(std::int32_t skin);

    WeakPointer<Sprite> innerGlow;
};
