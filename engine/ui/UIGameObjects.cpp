/*
 * Holds the callbacks through which the in-match buttons read the game, and gives those buttons
 * their common tooltip and slot look; while a callback is unset, its reader answers with null or
 * false.
 */
#include "engine/ui/UIGameObjects.h"

#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBox.h"

namespace {

UIGameHooks& hooks()
{
    static UIGameHooks instance;
    return instance;
}

} // namespace

UIGameHooks& uiGameHooks()
{
    return hooks();
}

void resetUIGameHooksForTests()
{
    hooks() = UIGameHooks {};
}

const UICommander* uiLocalCommander()
{
    return hooks().localCommander ? hooks().localCommander() : nullptr;
}

bool uiAllUnlocked()
{
    return hooks().allUnlocked ? hooks().allUnlocked() : false;
}

void setGameObjectTooltip(Button& button, const std::string& name, const std::string& description)
{
    button.setTooltip(name + GameObjectTooltip::separator + description, GameObjectTooltip::style);
    // setTooltip has to come first: the box read here is the one sized below, and without one
    // there is nothing to lay out.
    LabelBox* box = button.tooltip.get();
    if (box == nullptr)
        return;
    if (TextField* label = box->label(); label != nullptr)
        label->setWidth(GameObjectTooltip::labelWidth);
    // Two values: left and right take the first, top and bottom the second.
    box->setPadding(GameObjectTooltip::marginA, GameObjectTooltip::marginB, -1.0f, -1.0f);
    box->labelOffsetX = GameObjectTooltip::labelOffset;
    box->labelOffsetY = GameObjectTooltip::labelOffset;
    // Runs last so that one layout pass takes in the width, padding and offsets set above.
    box->updateLayout();
}

void applySlotButtonLook(Button& button)
{
    button.passTouchEnded = true;
    button.animatesBackgroundFrames = false;
    button.keyHintOffsetX = SlotButton::keyHintOffsetX;
    button.keyHintOffsetY = 0.0f;
    button.setChildTexture(Button::backgroundId, SlotButton::slotImage, 0.0f, 0.0f);
}
