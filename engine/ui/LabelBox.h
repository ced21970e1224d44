// LabelBox: a text label with an optional icon on a background that grows with the text.
#pragma once

#include "engine/core/Log.h"
#include "engine/ui/UIComponent.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

class TextField;

// The child ids and label settings of a label box.
namespace LabelBoxChild {
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t label = 1001;
inline constexpr std::int32_t icon = 1010;
} // namespace LabelBoxChild

class LabelBox : public UIComponent {
public:
    // The label: font slot 0 at size 6 on a frame grid of 8 rows and 9 columns, 100 wide.
    static constexpr std::int32_t labelFontSize = 6;
    static constexpr std::int32_t labelGridRows = 8;
    static constexpr std::int32_t labelGridColumns = 9;
    static constexpr float labelWidth = 100.0f;
    static constexpr float defaultPadding = 5.0f;
    static constexpr float defaultIconGap = 5.0f;
    // Longest formatted text, in bytes; longer results are cut at a character boundary.
    static constexpr std::size_t formatBufferBytes = 2048;
    // Vertical codes of the label and the icon; iconSide 2 puts the icon left of the text.
    static constexpr std::int32_t alignTop = 0;
    static constexpr std::int32_t alignCentre = 6;
    static constexpr std::int32_t alignRight = 3;
    static constexpr std::int32_t sideLeft = 2;

    LabelBox();
    ~LabelBox() override;

    virtual void setText(const std::string& value);
    // printf-style; the result is shown as it is ("%" included).
    virtual void setTextFormat(const char* format, ...) KM_PRINTF_FORMAT(2, 3);
    virtual void initialize();
    // One value: all four; two: left and right = a, top and bottom = b; else top, right,
    // bottom, left. Negative b, c, d count as not given.
    void setPadding(float a, float b, float c, float d) override;
    void updateLayout() override;

    std::string getLabelText() const override;
    TextField* label() const;
    Sprite* background() const;
    Sprite* icon() const;

    bool autoSize = true;
    bool forceTextWidth = false;
    bool fitLabelToBox = true;
    bool fitTextToBox = false;
    float minHeight = 0.0f;
    float minWidth = 0.0f;
    float paddingTop = defaultPadding;
    float paddingBottom = defaultPadding;
    float paddingLeft = defaultPadding;
    float paddingRight = defaultPadding;
    std::int32_t labelVAlign = 1;
    std::int32_t iconSide = sideLeft;
    std::int32_t iconVAlign = 0;
    float iconGap = defaultIconGap;
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
    float labelOffsetX = 0.0f;
    float labelOffsetY = 0.0f;

private:
    float labelY(TextField& field, float boxHeight) const;
};
