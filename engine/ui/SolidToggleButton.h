// SolidToggleButton: a label toggle drawn as a flat coloured box with one caption in both
// states, fully opaque while selected, with an optional "?" button on its right end.
#pragma once

#include "engine/ui/LabelToggle.h"

class SolidButton;

class SolidToggleButton : public LabelToggle {
public:
    static constexpr const char* clickSoundName = "button_click.wav";
    static constexpr const char* captionStyle = "tinyText";
    static constexpr float captionOffsetX = 2.0f;
    static constexpr float captionOffsetY = -1.0f;
    // The caption's x offset for right- and left-aligned captions.
    static constexpr float rightCaptionOffsetX = -8.0f;
    static constexpr float leftCaptionOffsetX = 8.0f;
    static constexpr std::int32_t captionColor = 0xFFFFFF;
    static constexpr const char* helpCaption = "?";
    static constexpr std::int32_t helpColor = 0xBBFFF7;
    static constexpr float helpAlpha = 0.3f;

    // colour is 0xRRGGBB; the toggle shows at `alpha` while not selected.
    SolidToggleButton(const std::string& text, std::int32_t alignment, std::int32_t colour, float toggleWidth,
        float toggleHeight, float alpha);
    ~SolidToggleButton() override;

    // Attaches a "?" button at the right end and narrows the toggle by its width (never below
    // 0); a negative width or height takes the toggle's height. The caller listens to it.
    SolidButton* addHelpButton(float helpWidth, float helpHeight);
};
