// ToggleButton: a button with a selected state that a click (or a press, or focus) flips, with
// an on and an off look.
#pragma once

#include "engine/ui/Button.h"

// Events of a toggle, dispatched by toggle() only, with the toggle as data.
namespace ToggleEvent {
inline constexpr std::int32_t selected = 7;
inline constexpr std::int32_t deselected = 8;
inline constexpr std::int32_t toggled = 9;
} // namespace ToggleEvent

class ToggleButton : public Button {
public:
    static constexpr std::int32_t displayKind = 12;
    static constexpr std::int32_t noColor = -1;
    // The tween of a state's scale.
    static constexpr float scaleSeconds = 0.25f;
    static constexpr std::int32_t scaleEasing = 2;

    ToggleButton();
    ~ToggleButton() override;

    virtual void setOnOffAlpha(float onValue, float offValue);
    virtual void setOnOffColor(std::int32_t onValue, std::int32_t offValue);
    virtual void setOnOffScale(float onValue, float offValue);
    virtual void setOnOffTextures(const std::string& onImage, const std::string& offImage);
    virtual void setOnOffBackgroundAlpha(float onValue, float offValue);
    virtual bool isSelected() const { return selected; }
    // Sets the state without events; selecting is refused while not `selectable`.
    virtual void setSelected(bool on);
    virtual void select();
    virtual void deselect();
    // The player's press: flips the state, then (when selectable) events 9 and 7 or 8.
    virtual void toggle();
    // Shows the appearance of the current state.
    virtual void updateAppearance();
    // Whether the on look shows: the state, previewed inverted while a finger holds it (a
    // hovering or clicking mouse previews nothing).
    bool showsOnLook() const;

    // With selectsOnFocus, gaining the focus selects and losing it deselects (through toggle).
    void setFocused(bool on) override;
    bool activate() override;
    void animatePress(InputEvent* record, bool restart) override;
    void animateRelease(InputEvent* record, bool restart) override;
    void animateClick(InputEvent* record) override;
    void resetPressState() override;

    bool selected = false;
    bool selectable = true;
    bool togglesOnClick = true;
    bool togglesOnPress = false;
    bool selectsOnFocus = false;
    float onAlpha = 0.0f;
    float offAlpha = 0.0f;
    float onBackgroundAlpha = -1.0f;
    float offBackgroundAlpha = -1.0f;
    std::int32_t onColor = noColor;
    std::int32_t offColor = noColor;
    float onScale = -1.0f;
    float offScale = -1.0f;
    std::string onTexture;
    std::string offTexture;

private:
    void showLook(bool on);
    void tweenScale(float value);
};
