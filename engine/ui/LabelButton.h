// LabelButton: a button with a text label, placed by its anchor or sizing the button, and
// the button keys of the UI definition format.
#pragma once

#include "engine/text/TextArgument.h"
#include "engine/ui/Button.h"

#include <initializer_list>
#include <span>
#include <string>

class TextField;

// Where the label's text block sits vertically.
namespace LabelAnchor {
inline constexpr std::int32_t top = 0;
inline constexpr std::int32_t bottom = 1;
inline constexpr std::int32_t centre = 6;
} // namespace LabelAnchor

class LabelButton : public Button {
public:
    static constexpr std::int32_t displayKind = 2;
    static constexpr std::int32_t labelId = 1001;
    static constexpr std::int32_t labelFontSize = 10;
    static constexpr std::int32_t labelGridRows = 8;
    static constexpr std::int32_t labelGridColumns = 9;
    static constexpr float defaultLabelMargin = 2.0f;
    // What fitLabelToBox leaves of the background on each axis for a box of 0 or less.
    static constexpr float fitInset = 8.0f;

    LabelButton();
    ~LabelButton() override;

    TextField* getLabel() const;
    virtual void fitLabelToBox(float boxWidth, float boxHeight);
    virtual void layoutLabel();
    virtual void setLabelAlignment(std::int32_t code);
    virtual void setLabelText(const std::string& text);
    virtual void assignLabelText(const std::string& text);
    // Formats with checked arguments (a format may come from a string file: a conversion
    // that does not fit its argument, or lacks one, stays empty and is logged) into at most
    // 2047 bytes, cut at a character boundary.
    virtual void setLabelTextFormat(const std::string& format, std::span<const TextArgument> arguments);
    void setLabelTextFormat(const std::string& format, std::initializer_list<TextArgument> arguments)
    {
        setLabelTextFormat(format, std::span<const TextArgument>(arguments.begin(), arguments.size()));
    }
    virtual std::string getLabelText() const;

    void applyData(Data* node) override;
    void updateLayout() override;
    void setChildText(std::int32_t id, const std::string& text, const std::string& fontName, float fontSize,
        std::int32_t rgb) override;
    void setChildTextById(
        std::int32_t id, std::int32_t textId, const std::string& fontName, float fontSize, std::int32_t rgb) override;
    void animatePress(InputEvent* record, bool restart) override;
    void animateRelease(InputEvent* record, bool restart) override;

    bool labelFitsWidth = true;
    bool sizedToLabel = false;
    std::int32_t labelAnchor = LabelAnchor::centre;
    float labelOffsetX = 0.0f;
    float labelOffsetY = 0.0f;
    float labelMargin = defaultLabelMargin;
    std::string labelStyle;
    std::string pressedLabelStyle;

private:
    void applyBackgroundKeys(Data& node);
    void applyIconKeys(Data& node);
    void applyAlphaKey(const std::string& text);
    void applyLabelKeys(Data& node);
    void applyLabelBox(const std::string& text);
};

// The printf-style text of a format with typed arguments: each conversion takes the next
// argument when its kind fits (integers for d i u x X o c, numbers for f F e E g G, texts for
// s); anything else leaves the slot empty with a logged error. At most 2047 bytes, cut at a
// character boundary.
std::string formatWithArguments(const std::string& format, std::span<const TextArgument> arguments);
