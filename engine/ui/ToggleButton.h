// ToggleButton: a button with a selected state that a click (or a press) flips.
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

    ToggleButton();
    ~ToggleButton() override;

    virtual void setOnOffAlpha(float onValue, float offValue);
    virtual bool isSelected() const { return selected; }
    // Sets the state without events; selecting is refused while not `selectable`.
    virtual void setSelected(bool on);
    virtual void select();
    virtual void deselect();
    // The player's press: flips the state, then (when selectable) events 9 and 7 or 8.
    virtual void toggle();
    // Shows the appearance of the current state.
    virtual void updateAppearance();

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
};
