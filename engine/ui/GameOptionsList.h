// GameOptionsList: the options list - a List of option rows (headers, buttons, toggles,
// sliders and the choices of the graphics options), each row a Sprite with a caption.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/List.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Event;
class LabelButton;
class LabelToggle;
class OptionSet;
class Slider;
class Sprite;
class TextField;

// Names of a row's children.
namespace OptionRowChild {
inline constexpr const char* caption = "label";
inline constexpr const char* description = "description";
} // namespace OptionRowChild

// Every row builder returns the created control, whose parent is the row, or null when no row
// was made (a logged error). Rows bound to a value (a setting toggle, a slider) write the
// control's state back through the pointer they were given: the caller keeps that value alive
// as long as the list. Game thread only.
class GameOptionsList : public List {
public:
    // The row: as wide as the list less this, and this high.
    static constexpr float rowInset = 10.0f;
    static constexpr float rowHeight = 40.0f;
    static constexpr std::int32_t captionFontSize = 6;
    static constexpr std::int32_t captionGridRows = 8;
    static constexpr std::int32_t captionGridColumns = 9;
    // The caption's vertical place in the row (its text's bottom edge).
    static constexpr float captionY = 12.0f;
    // The control's box, beside the caption, and the gap between the two.
    static constexpr float controlWidth = 120.0f;
    static constexpr float controlHeight = 30.0f;
    static constexpr float controlGap = 10.0f;
    static constexpr std::int32_t controlColor = 0x444444;
    // The description under an option row's caption: it stands in the caption's column from
    // this y up to a gap below the caption, in the caption's alignment, its lines wrapped in the
    // column; a text that does not fit is drawn smaller by steps of the factor.
    static constexpr float descriptionY = 0.0f;
    static constexpr float descriptionGap = 2.0f;
    static constexpr int descriptionFitSteps = 12;
    static constexpr float descriptionFitFactor = 0.9f;
    static constexpr std::int32_t descriptionFontSize = 6;

    // Finds a setting's option set by name; unset, the graphics option registry answers.
    using OptionSource = std::function<OptionSet*(const std::string& name)>;

    GameOptionsList(std::int32_t orientationCode, float viewWidth, float viewHeight);
    ~GameOptionsList() override;

    virtual Sprite* addHeaderRow(const std::string& text, float spacing);
    virtual LabelButton* addButtonRow(const std::string& caption, const std::string& buttonText);
    // The toggle's label 1 shows the first text and label 0 the second.
    virtual LabelToggle* addToggleRow(
        const std::string& name, const std::string& firstText, const std::string& secondText, bool selected);
    // A toggle row showing the setting, which each toggle writes; no row for a null setting.
    virtual LabelToggle* addSettingToggleRow(
        const std::string& name, const std::string& firstText, const std::string& secondText, bool* setting);
    // A slider over the range starting at the value, which each change writes; no row for a
    // null value.
    virtual Slider* addSliderRow(const std::string& caption, float minimum, float maximum, float* value);
    // A button showing the set's chosen option, which a click moves to the next option; no row
    // for a name without a set or for a set without options (the set is left as it was).
    virtual LabelButton* addOptionRow(const std::string& optionName);

    // The row's caption field, or null.
    static TextField* rowCaption(const DisplayObject* row);
    OptionSet* findOptionSet(const std::string& name) const;

    OptionSource optionSource;

protected:
    // Places an option row's description in its caption's column below the caption (after the
    // caption moved or the text changed); rows without both are left alone.
    static void placeDescription(DisplayObject* row);
    // Fits a slider row's slider into the control's box: its minimum label, the track and its
    // maximum label side by side, a handle's half clear of each label, the track taking what
    // is left (after the track's look changed).
    static void fitSlider(Slider& slider);

private:
    // The value a control writes back, by its kind.
    struct SettingBinding {
        WeakPointer<LabelToggle> toggle;
        bool* setting = nullptr;
    };
    struct SliderBinding {
        WeakPointer<Slider> slider;
        float* value = nullptr;
    };
    struct OptionBinding {
        WeakPointer<LabelButton> button;
        std::string setName;
    };

    // A new row with its caption, appended to the list; the control goes in at x.
    Sprite* makeRow(const std::string& caption);
    void appendRow(Sprite* row, DisplayObject* control);
    void showOption(LabelButton& button, OptionSet& set);
    void onSettingToggled(Event* event);
    void onSliderChanged(Event* event);
    void onOptionClicked(Event* event);

    std::vector<SettingBinding> settingBindings;
    std::vector<SliderBinding> sliderBindings;
    std::vector<OptionBinding> optionBindings;
};
