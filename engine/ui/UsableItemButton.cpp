/*
 * Builds a slot-style button for a usable item and keeps its use count in a small label. The
 * constructor creates the label first, then the icon and tooltip, and ends with updateCount.
 * Nothing here listens to the item, so updateCount has to be called again when its uses change.
 */
#include "engine/ui/UsableItemButton.h"

#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/UIGameObjects.h"

#include <string>

UsableItemButton::UsableItemButton(const UIBuildable* shownItem)
    : item(shownItem)
{
    className = "UsableItemButton";
    applySlotButtonLook(*this);
    tooltipDelay = SlotButton::tooltipDelay;
    tooltipAlignH = sideCentre;
    tooltipOffsetX = 0.0f;
    tooltipOffsetY = slotTooltipOffsetY;

    // The label takes its width from the button once, here: a 40 unit wide button gets a 38 unit
    // label.
    auto* label = new TextField(countStyle, countFontSize, countGridRows, countGridColumns);
    label->setAlignment(AlignCode::right, label->verticalAlignment);
    label->setWidth(width - countInset);
    label->setPosition2D(0.0f, 0.0f);
    if (buttonServices().deviceClass == ButtonServices::pointerDeviceClass) {
        label->setPosition2D(pointerCountShift, 0.0f);
        label->setAlignment(AlignCode::left, label->verticalAlignment);
    }
    countLabel = label;
    addChild(label);

    if (item != nullptr) {
        setGameObjectTooltip(*this, item->name(), item->description());
        auto* shown = new Sprite(item->iconName(), 0.0f, 0.0f);
        shown->alignPivot(AlignCode::centre, AlignCode::centre, GameObjectIcon::keepDepth);
        shown->setPosition2D(width / 2.0f, height / 2.0f);
        itemIcon = shown;
        addChild(shown);
    } else {
        setTooltip("", "");
    }
    // Called from a constructor, this runs the version of this class even when a subclass
    // overrides it.
    updateCount();
}

UsableItemButton::~UsableItemButton() = default;

void UsableItemButton::updateCount()
{
    TextField* label = countLabel.get();
    if (label == nullptr)
        return;
    // Negative uses mean unlimited: -1 shows "+", while 0 goes on to usesLeft().
    if (item == nullptr)
        label->setTextFormat("%s", noUses);
    else if (item->currentUses() < 0.0f)
        label->setTextFormat("%s", unlimitedUses);
    else
        label->assignText(std::to_string(item->usesLeft()));
}
