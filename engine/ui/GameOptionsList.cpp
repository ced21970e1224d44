/*
 * Builds the rows of an options list and writes changes made in their controls back to the values
 * or option sets behind them. The row builders share one path: makeRow creates the caption,
 * appendRow places the control beside it and adds the row to the list. Builders of bound rows then
 * attach a listener and record a binding of a weak control pointer and its target. When a control
 * fires, its handler searches the bindings for the sender and writes through the match. Layout is
 * computed from the widths in force when a row is built.
 */
#include "engine/ui/GameOptionsList.h"

#include "engine/core/Log.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/ToggleButton.h"

#include <algorithm>

namespace {

TextField* makeText(const std::string& text, std::int32_t size)
{
    auto* field = new TextField(FontSlots::instance().getFontSlotName(0), size, GameOptionsList::captionGridRows,
        GameOptionsList::captionGridColumns);
    field->setText(text);
    return field;
}

// Events carry their sender as the data pointer of its own base class.
template <typename T, typename Base> bool sentBy(const Event* event, T* control)
{
    // The data pointer is untyped, so the control must be cast to the same base the sender used
    // before the addresses are compared; with several bases, a subobject's address can differ from
    // the object's. A wrong Base would compile and simply never match. A dead control arrives here
    // as null and matches nothing.
    return event != nullptr && control != nullptr && event->data == static_cast<void*>(static_cast<Base*>(control));
}

} // namespace

GameOptionsList::GameOptionsList(std::int32_t orientationCode, float viewWidth, float viewHeight)
    : List(orientationCode, viewWidth, viewHeight)
{
    className = "GameOptionsList";
}

GameOptionsList::~GameOptionsList() = default;

TextField* GameOptionsList::rowCaption(const DisplayObject* row)
{
    // The cast also gives null when the child of that name is missing or is no text field.
    return row != nullptr ? dynamic_cast<TextField*>(row->getChildByName(OptionRowChild::caption)) : nullptr;
}

OptionSet* GameOptionsList::findOptionSet(const std::string& name) const
{
    // Once set, the source's answer is final: a null from it does not fall through to the graphics
    // registry.
    if (optionSource)
        return optionSource(name);
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->findOption(name) : nullptr;
}

// ---- Rows ------------------------------------------------------------------------------------

Sprite* GameOptionsList::makeRow(const std::string& caption)
{
    auto* row = new Sprite();
    // With a list 320 wide the row is 310, which leaves 310 - 120 - 10 = 180 for the caption. The
    // clamps keep a very narrow list from giving negative widths.
    row->setWidth(std::max(0.0f, width - rowInset));
    row->setHeight(rowHeight);
    TextField* field = makeText(caption, captionFontSize);
    field->setName(OptionRowChild::caption);
    field->setAlignment(AlignCode::left, field->verticalAlignment);
    field->setWidth(std::max(0.0f, row->width - controlWidth - controlGap));
    field->setPosition(0.0f, captionY, 0.0f);
    row->addChild(field);
    return row;
}

void GameOptionsList::appendRow(Sprite* row, DisplayObject* control)
{
    // Right-aligned in the row and centred in its height: in a row 310 wide the control stands at
    // x 190, y (40 - 30) / 2 = 5.
    control->setPosition(std::max(0.0f, row->width - controlWidth), (rowHeight - controlHeight) / 2.0f, 0.0f);
    row->addChild(control);
    addItem(row, true);
}

Sprite* GameOptionsList::addHeaderRow(const std::string& text, float spacing)
{
    (void)spacing;
    Sprite* row = makeRow(text);
    // A header has no control beside it, so its caption takes the whole row instead of the column
    // makeRow left it.
    if (TextField* caption = rowCaption(row); caption != nullptr) {
        caption->setWidth(row->width);
        caption->setAlignment(AlignCode::centre, caption->verticalAlignment);
    }
    addItem(row, true);
    return row;
}

LabelButton* GameOptionsList::addButtonRow(const std::string& caption, const std::string& buttonText)
{
    Sprite* row = makeRow(caption);
    auto* button = new LabelButton();
    button->setChildColor(Button::backgroundId, controlColor, controlWidth, controlHeight);
    button->setSize(controlWidth, controlHeight);
    button->setLabelText(buttonText);
    appendRow(row, button);
    return button;
}

LabelToggle* GameOptionsList::addToggleRow(
    const std::string& name, const std::string& firstText, const std::string& secondText, bool selected)
{
    Sprite* row = makeRow(name);
    auto* toggle = new LabelToggle();
    toggle->setName(name);
    toggle->setChildColor(Button::backgroundId, controlColor, controlWidth, controlHeight);
    toggle->setSize(controlWidth, controlHeight);
    // The first text belongs to the unselected state and the second to the selected one.
    toggle->setOffLabelText(firstText);
    toggle->setOnLabelText(secondText);
    toggle->setSelected(selected);
    appendRow(row, toggle);
    return toggle;
}

LabelToggle* GameOptionsList::addSettingToggleRow(
    const std::string& name, const std::string& firstText, const std::string& secondText, bool* setting)
{
    if (setting == nullptr) {
        logMessage("GameOptionsList::addSettingToggleRow - no setting for \"%.60s\"; no row made", name.c_str());
        return nullptr;
    }
    // The qualified call bypasses virtual dispatch, so a subclass's override of addToggleRow does
    // not affect setting rows. The listeners are attached only afterwards, so showing the initial
    // state does not run the write-back.
    LabelToggle* toggle = GameOptionsList::addToggleRow(name, firstText, secondText, *setting);
    toggle->addEventListener(ToggleEvent::selected, Functor(this, &GameOptionsList::onSettingToggled));
    toggle->addEventListener(ToggleEvent::deselected, Functor(this, &GameOptionsList::onSettingToggled));
    settingBindings.push_back({ WeakPointer<LabelToggle>(toggle), setting });
    return toggle;
}

Slider* GameOptionsList::addSliderRow(const std::string& caption, float minimum, float maximum, float* value)
{
    if (value == nullptr) {
        logMessage("GameOptionsList::addSliderRow - no value for \"%.60s\"; no row made", caption.c_str());
        return nullptr;
    }
    Sprite* row = makeRow(caption);
    auto* slider = new Slider(minimum, maximum, *value);
    appendRow(row, slider);
    // Must follow appendRow: fitSlider reads the row through the slider's parent and returns early
    // without one. It replaces the x that appendRow set and keeps the y.
    fitSlider(*slider);
    slider->addEventListener(SliderEvent::valueChanged, Functor(this, &GameOptionsList::onSliderChanged));
    sliderBindings.push_back({ WeakPointer<Slider>(slider), value });
    return slider;
}

LabelButton* GameOptionsList::addOptionRow(const std::string& optionName)
{
    OptionSet* set = findOptionSet(optionName);
    // Checked before anything is created, so a refused name leaves no half-built row behind.
    if (set == nullptr || set->options().empty()) {
        logMessage(
            "GameOptionsList::addOptionRow - no option set \"%.60s\" with options; no row made", optionName.c_str());
        return nullptr;
    }
    Sprite* row = makeRow(set->getLabel());
    TextField* description = makeText(std::string(), descriptionFontSize);
    description->setName(OptionRowChild::description);
    description->setPosition(0.0f, descriptionY, 0.0f);
    row->addChild(description);
    auto* button = new LabelButton();
    button->setName(optionName);
    button->setChildColor(Button::backgroundId, controlColor, controlWidth, controlHeight);
    button->setSize(controlWidth, controlHeight);
    appendRow(row, button);
    // The description is found through the button's parent, so both children must already be in
    // the row.
    showOption(*button, *set);
    button->addEventListener(ButtonEventType::click, Functor(this, &GameOptionsList::onOptionClicked));
    // The binding keeps the set's name, not its pointer; each click looks the set up again.
    optionBindings.push_back({ WeakPointer<LabelButton>(button), optionName });
    return button;
}

void GameOptionsList::showOption(LabelButton& button, OptionSet& set)
{
    // With nothing selected, both the button and the description are shown empty.
    const Option* shown = set.getSelected();
    button.setLabelText(shown != nullptr ? shown->getText() : std::string());
    if (DisplayObject* row = button.getParent(); row != nullptr)
        if (auto* field = dynamic_cast<TextField*>(row->getChildByName(OptionRowChild::description));
            field != nullptr) {
            field->setText(shown != nullptr ? shown->getDescription() : std::string());
            placeDescription(row);
        }
}

void GameOptionsList::placeDescription(DisplayObject* row)
{
    TextField* caption = rowCaption(row);
    auto* description
        = row != nullptr ? dynamic_cast<TextField*>(row->getChildByName(OptionRowChild::description)) : nullptr;
    if (caption == nullptr || description == nullptr)
        return;
    description->setAlignment(caption->alignment, description->verticalAlignment);
    description->setWordWrap(true);
    const float columnWidth = std::max(0.0f, caption->width);
    // With the caption at y 12 the room is 12 - 2 - 0 = 10.
    const float room = std::max(0.0f, caption->y - descriptionGap - descriptionY);
    // The lines wrap in the column; a text too high for the room (or a word too wide for the
    // column) is drawn smaller, with the column widened by as much so that it still fits.
    float scale = 1.0f;
    bool fits = false;
    // Stops at the first scale that fits, hence the largest one tried. Scales run 1, 0.9, 0.81 and
    // so on down to 0.9 to the 11th power, about 0.31; at 0.9 a column of 180 is set to width 200,
    // which draws 180 wide again.
    for (int step = 0; step < descriptionFitSteps && !fits; ++step) {
        if (step > 0)
            scale *= descriptionFitFactor;
        description->setScale(scale, scale, description->scaleZ);
        description->setWidth(columnWidth / scale);
        fits = description->getTextHeight(true) <= room && description->getTextWidth(true) <= columnWidth;
    }
    // A column or room of nothing leaves no line to show.
    description->setVisible(fits && columnWidth > 0.0f);
    description->setPosition(caption->x, descriptionY, description->z);
}

void GameOptionsList::fitSlider(Slider& slider)
{
    DisplayObject* row = slider.getParent();
    Button* bar = slider.track();
    Button* knob = slider.handle();
    TextField* low = slider.label(SliderChild::minimumLabel);
    TextField* high = slider.label(SliderChild::maximumLabel);
    if (row == nullptr || bar == nullptr || knob == nullptr || low == nullptr || high == nullptr)
        return;
    // Set before the positions below, which depend on it. Half the handle's width keeps a handle
    // at either end of the track off the label there.
    slider.endLabelGap = std::max(Slider::defaultEndLabelGap, knob->width / 2.0f);
    // The slider's x is the track's left end, with the minimum label to the left of it. In a row
    // 310 wide with labels 10 and 20 wide and a gap of 12, left is 190 + 10 + 12 = 212 and the
    // track gets 310 - 212 - 12 - 20 = 66.
    const float left = std::max(0.0f, row->width - controlWidth) + low->getTextWidth(true) + slider.endLabelGap;
    const float trackWidth = std::max(0.0f, row->width - left - slider.endLabelGap - high->getTextWidth(true));
    bar->setChildSize(Button::backgroundId, trackWidth, bar->height);
    bar->setSize(trackWidth, bar->height);
    slider.setPosition(left, slider.y, slider.z);
    slider.updateLayout();
    // The handle is placed again along the new track.
    slider.placeHandle();
}

// ---- Write-backs -----------------------------------------------------------------------------

void GameOptionsList::onSettingToggled(Event* event)
{
    // Serves both the selected and the deselected event, since the new state is read from the
    // toggle itself. Bindings whose toggle has died are passed over.
    for (const SettingBinding& binding : settingBindings)
        if (LabelToggle* toggle = binding.toggle.get(); sentBy<LabelToggle, ToggleButton>(event, toggle))
            *binding.setting = toggle->isSelected();
}

void GameOptionsList::onSliderChanged(Event* event)
{
    for (const SliderBinding& binding : sliderBindings)
        if (Slider* slider = binding.slider.get(); sentBy<Slider, EventDispatcher>(event, slider))
            *binding.value = static_cast<float>(slider->getValue());
}

void GameOptionsList::onOptionClicked(Event* event)
{
    for (const OptionBinding& binding : optionBindings) {
        LabelButton* button = binding.button.get();
        if (!sentBy<LabelButton, Button>(event, button))
            continue;
        OptionSet* set = findOptionSet(binding.setName);
        if (set == nullptr || set->options().empty()) {
            logMessage("GameOptionsList::onOptionClicked - the option set \"%.60s\" is gone; nothing chosen",
                binding.setName.c_str());
            return;
        }
        const Option* shown = set->getSelected();
        const auto count = static_cast<std::int32_t>(set->options().size());
        // Steps to the next option and wraps: with three options, index 2 gives (2 + 1) % 3 = 0.
        // Without a selection it starts at the first. The empty check above keeps the divisor from
        // being zero.
        set->chooseIndex(shown != nullptr ? (shown->index + 1) % count : 0);
        // Reads the selection back from the set, so the row shows what the set holds after the
        // choice.
        showOption(*button, *set);
        return;
    }
}
