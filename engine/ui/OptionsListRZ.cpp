/*
 * Builds options rows by letting GameOptionsList make each one and then restyling the result. The
 * row methods share one path: call the base method, pass the control to compactRow for its row and
 * caption, set the control's own look, and finish with updateLayout, since row heights have
 * changed. A null control from the base skips the restyling and is returned as it is. Headers are
 * the exception: they are built here from a sprite and a title, with transparent spacers around
 * them.
 */
#include "engine/ui/OptionsListRZ.h"

#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace {

// A spacing from the caller: NaN and negative values give no space.
float spaceOf(float value)
{
    // Infinity gives no space either; without the finite test it would pass through as a spacer's
    // height.
    return std::isfinite(value) ? std::max(0.0f, value) : 0.0f;
}

} // namespace

OptionsListRZ::OptionsListRZ(std::int32_t orientationCode, float viewWidth, float viewHeight)
    : GameOptionsList(orientationCode, viewWidth, viewHeight)
{
    className = "OptionsListRZ";
}

OptionsListRZ::~OptionsListRZ() = default;

// Finds the row as the control's parent, so the control must already be placed in it. With setY
// the caption goes to y; otherwise y is added to its present place, so a caption at 10 with y 2
// moves to 12. A row without a caption still gets the compact height.
void OptionsListRZ::compactRow(DisplayObject* control, bool setY, float y)
{
    DisplayObject* row = control->getParent();
    if (row == nullptr)
        return;
    row->setHeight(compactRowHeight);
    TextField* caption = rowCaption(row);
    if (caption == nullptr)
        return;
    caption->setStyle(captionStyle);
    caption->setAlignment(captionAlignment, caption->verticalAlignment);
    caption->setPosition(caption->x, setY ? y : caption->y + y, caption->z);
}

void OptionsListRZ::appendSpacer(float height)
{
    // The spacer is an ordinary list item with alpha 0: it takes up height but shows nothing.
    addItem(new Fill(0, 0.0f, 0.0f, 0.0f, spacerWidth, height), true);
}

Sprite* OptionsListRZ::addHeaderRow(const std::string& text, float spacing)
{
    const float space = spaceOf(spacing);
    // The first header in an empty list gets no gap above it. With a spacing of 20, a later header
    // has 20 above and 10 below.
    if (getDisplayedItemCount() > 0)
        appendSpacer(space);
    auto* row = new Sprite();
    row->setHeight(headerHeight);
    // A list narrower than the inset gives a row of width 0, not a negative one. The row is sized
    // before the title, which copies its width and height.
    row->setWidth(std::max(0.0f, width - headerInset));
    auto* title = new TextField(headerStyle, headerFontSize, headerGridRows, headerGridColumns);
    title->setAlignment(headerAlignment, title->verticalAlignment);
    title->setWidth(row->width);
    title->setHeight(row->height);
    title->setText(text);
    row->addChild(title);
    addItem(row, true);
    appendSpacer(space * spacerAfterShare);
    updateLayout();
    return row;
}

LabelButton* OptionsListRZ::addButtonRow(const std::string& caption, const std::string& buttonText)
{
    LabelButton* button = GameOptionsList::addButtonRow(caption, buttonText);
    if (button != nullptr) {
        compactRow(button, true, buttonCaptionY);
        button->labelOffsetY = buttonLabelOffsetY;
        button->clickSound = buttonClickSound;
        // Sets the text again to change its style; the base has already received the same string.
        button->setChildText(LabelButton::labelId, buttonText, buttonTextStyle, 0.0f, -1);
        button->setChildColorAlpha(Button::backgroundId, white, buttonNormalAlpha, buttonWidth, compactRowHeight);
        button->setPressedBackgroundAlpha(buttonPressedAlpha, buttonNormalAlpha);
    }
    updateLayout();
    return button;
}

// Shared by both kinds of toggle, which differ here in background width alone. Note the order:
// firstText is the label for off, secondText the one for on.
void OptionsListRZ::compactToggle(
    LabelToggle* toggle, const std::string& firstText, const std::string& secondText, float backgroundWidth)
{
    compactRow(toggle, false, toggleCaptionRaise);
    toggle->setChildText(LabelToggle::onLabelId, secondText, controlTextStyle, 0.0f, -1);
    toggle->setChildText(LabelToggle::offLabelId, firstText, controlTextStyle, 0.0f, -1);
    toggle->setChildColorAlpha(Button::backgroundId, white, toggleNormalAlpha, backgroundWidth, compactRowHeight);
    toggle->setPressedBackgroundAlpha(togglePressedAlpha, toggleNormalAlpha);
}

LabelToggle* OptionsListRZ::addToggleRow(
    const std::string& name, const std::string& firstText, const std::string& secondText, bool selected)
{
    LabelToggle* toggle = GameOptionsList::addToggleRow(name, firstText, secondText, selected);
    if (toggle != nullptr)
        compactToggle(toggle, firstText, secondText, toggleWidth);
    updateLayout();
    return toggle;
}

// Differs from addToggleRow in that the base is given a pointer to the setting instead of a
// starting state.
LabelToggle* OptionsListRZ::addSettingToggleRow(
    const std::string& name, const std::string& firstText, const std::string& secondText, bool* setting)
{
    LabelToggle* toggle = GameOptionsList::addSettingToggleRow(name, firstText, secondText, setting);
    if (toggle != nullptr)
        compactToggle(toggle, firstText, secondText, settingToggleWidth);
    updateLayout();
    return toggle;
}

Slider* OptionsListRZ::addSliderRow(const std::string& caption, float minimum, float maximum, float* value)
{
    Slider* slider = GameOptionsList::addSliderRow(caption, minimum, maximum, value);
    if (slider != nullptr) {
        compactRow(slider, true, sliderCaptionY);
        slider->setChildTexture(SliderChild::track, sliderTrackImage);
        slider->setChildTexture(SliderChild::handle, sliderHandleImage);
        // The new images and position come before fitSlider, so the fitting works on the final
        // track.
        slider->setPosition(slider->x, sliderY, slider->z);
        fitSlider(*slider);
        // The handle is placed again for the new track.
        slider->setValue(true, *value);
    }
    updateLayout();
    return slider;
}

LabelButton* OptionsListRZ::addOptionRow(const std::string& optionName)
{
    LabelButton* button = GameOptionsList::addOptionRow(optionName);
    if (button != nullptr) {
        compactRow(button, false, optionCaptionRaise);
        // The description takes the caption's look and goes under its new place.
        if (DisplayObject* row = button->getParent(); row != nullptr) {
            // The cast gives null if the child is absent or is not a text field; then just the
            // restyling is skipped.
            if (auto* description = dynamic_cast<TextField*>(row->getChildByName(OptionRowChild::description));
                description != nullptr)
                description->setStyle(captionStyle);
            // Must follow compactRow, which has moved the caption that the description is placed
            // under.
            placeDescription(row);
        }
        // The button's own label text is put back unchanged; just the style is new.
        button->setChildText(LabelButton::labelId, button->getLabelText(), controlTextStyle, 0.0f, -1);
        button->setChildColorAlpha(Button::backgroundId, optionColor, optionAlpha, optionWidth, compactRowHeight);
    }
    updateLayout();
    return button;
}
