// SolidButton: a labelled button on a flat translucent background that lights up fully while
// pressed and fades back on release.
#pragma once

#include "engine/ui/LabelButton.h"

class SolidButton : public LabelButton {
public:
    static constexpr const char* defaultClickSoundName = "button_click.wav";
    static constexpr const char* labelStyleName = "tinyButtonText";
    static constexpr float labelInsetX = 1.0f;
    static constexpr float labelInsetY = 3.0f;
    static constexpr float fadeBackSeconds = 0.6f;

    SolidButton(const std::string& text, std::int32_t rgb, float buttonWidth, float buttonHeight, float alphaValue);
    ~SolidButton() override;

    void animatePress(InputEvent* record, bool restart) override;
    void animateRelease(InputEvent* record, bool restart) override;

    // The background's alpha while not pressed.
    float backgroundAlpha = 0.0f;

private:
    void fadeBackground(float value, float seconds);
};
