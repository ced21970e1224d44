// UsableItemButton: the in-match button of a usable item: its icon on a slot background, the
// uses left in a small label and its name and description as tooltip.
#pragma once

#include "engine/ui/Button.h"

class TextField;
class UIBuildable;

class UsableItemButton : public Button {
public:
    static constexpr const char* countStyle = "tinyText";
    static constexpr std::int32_t countFontSize = 10;
    static constexpr std::int32_t countGridRows = 8;
    static constexpr std::int32_t countGridColumns = 9;
    // The label is this much narrower than the button; on pointer devices it moves right.
    static constexpr float countInset = 2.0f;
    static constexpr float pointerCountShift = 5.0f;
    static constexpr float slotTooltipOffsetY = 10.0f;
    static constexpr const char* noUses = "0";
    static constexpr const char* unlimitedUses = "+";

    // The item is not owned; null makes a button without icon or tooltip.
    explicit UsableItemButton(const UIBuildable* shownItem);
    ~UsableItemButton() override;

    // Shows the uses left: "0" without an item, "+" for unlimited uses, else the number.
    virtual void updateCount();

    const UIBuildable* getItem() const { return item; }
    TextField* getCountLabel() const { return countLabel.get(); }
    Sprite* getItemIcon() const { return itemIcon.get(); }

private:
    const UIBuildable* item = nullptr;
    WeakPointer<TextField> countLabel;
    WeakPointer<Sprite> itemIcon;
};
