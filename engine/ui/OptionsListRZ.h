// OptionsListRZ: the options list of the edition's options window - the rows of
// GameOptionsList in the compact look (30-high rows, small right-aligned captions, flat
// translucent buttons, the short slider bar).
#pragma once

#include "engine/ui/GameOptionsList.h"

#include <cstdint>
#include <string>

class OptionsListRZ : public GameOptionsList {
public:
    static constexpr float compactRowHeight = 30.0f;
    static constexpr std::int32_t white = 0xFFFFFF;
    // Captions: style, horizontal alignment (right).
    static constexpr const char* captionStyle = "tinyText";
    static constexpr std::int32_t captionAlignment = 3;
    static constexpr const char* controlTextStyle = "subheader";
    // Headers: the row height and inset, the title's style, size and frame grid, and its
    // alignment (centred); the spacer under a header is this share of the spacing.
    static constexpr float headerHeight = 40.0f;
    static constexpr float headerInset = 10.0f;
    static constexpr const char* headerStyle = "header";
    static constexpr std::int32_t headerFontSize = 10;
    static constexpr std::int32_t headerGridRows = 8;
    static constexpr std::int32_t headerGridColumns = 9;
    static constexpr std::int32_t headerAlignment = 6;
    static constexpr float spacerWidth = 1.0f;
    static constexpr float spacerAfterShare = 0.5f;
    // Button rows.
    static constexpr float buttonCaptionY = 14.0f;
    static constexpr float buttonLabelOffsetY = -2.0f;
    static constexpr const char* buttonClickSound = "button_click.wav";
    static constexpr const char* buttonTextStyle = "buttonText";
    static constexpr float buttonWidth = 80.0f;
    static constexpr float buttonNormalAlpha = 0.2f;
    static constexpr float buttonPressedAlpha = 1.0f;
    // Toggle rows (a setting toggle is narrower).
    static constexpr float toggleCaptionRaise = 2.0f;
    static constexpr float toggleWidth = 60.0f;
    static constexpr float settingToggleWidth = 40.0f;
    static constexpr float toggleNormalAlpha = 0.0f;
    static constexpr float togglePressedAlpha = 0.1f;
    // Slider rows.
    static constexpr const char* sliderTrackImage = "ui_slider_bar_short";
    static constexpr const char* sliderHandleImage = "ui_slider_handle";
    static constexpr float sliderY = 18.0f;
    static constexpr float sliderCaptionY = 17.0f;
    // Option rows.
    static constexpr float optionCaptionRaise = 5.0f;
    static constexpr float optionWidth = 60.0f;
    static constexpr std::int32_t optionColor = 0x444444;
    static constexpr float optionAlpha = 0.0f;

    OptionsListRZ(std::int32_t orientationCode, float viewWidth, float viewHeight);
    ~OptionsListRZ() override;

    // A spacer of the spacing before the header when the list holds items, the header, and a
    // spacer of half the spacing after it.
    Sprite* addHeaderRow(const std::string& text, float spacing) override;
    LabelButton* addButtonRow(const std::string& caption, const std::string& buttonText) override;
    LabelToggle* addToggleRow(
        const std::string& name, const std::string& firstText, const std::string& secondText, bool selected) override;
    LabelToggle* addSettingToggleRow(
        const std::string& name, const std::string& firstText, const std::string& secondText, bool* setting) override;
    Slider* addSliderRow(const std::string& caption, float minimum, float maximum, float* value) override;
    LabelButton* addOptionRow(const std::string& optionName) override;

private:
    // The compact row of the control: its height and its caption's style, alignment and y (set,
    // or raised from the base's place).
    void compactRow(DisplayObject* control, bool setY, float y);
    void compactToggle(
        LabelToggle* toggle, const std::string& firstText, const std::string& secondText, float backgroundWidth);
    void appendSpacer(float height);
};
