/*
 * Keeps three things in step: a number in a range, the place of a handle along a track, and the
 * cursor of a game pad focus manager. Outside a drag the number leads: setValue stores it, places
 * the handle, moves the cursor and sends the change event. During a drag the handle leads: each
 * frame event reads the number back from its place. Pad movement comes in as a cursor event and
 * goes through setValue, with syncingFocus holding off the echo of the slider's own cursor moves.
 * The children must exist before listeners are attached to them.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/display/HostedWindow.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollingFocusManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Text alignment codes of the labels.
constexpr std::int32_t alignRight = 3;
constexpr std::int32_t alignLeft = 2;
constexpr std::int32_t alignCentred = 6;
// Pivot code of a centred axis, and the code that leaves an axis alone.
constexpr int pivotCentre = 6;
constexpr int pivotKeep = -1;

// A double as an int, saturating at the int range (NaN reads 0).
int truncatedInt(double value)
{
    // NaN compares false with both limits below, and converting it to int is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The track and the handle show their look on a background child, made here when the
// button has none of its own.
Button* withBackground(Button* button)
{
    if (button->getChildById(WidgetChild::background) == nullptr)
        button->addChildWithId(WidgetChild::background, new Sprite());
    return button;
}

TextField* makeLabel()
{
    return new TextField(FontSlots::instance().getFontSlotName(0), Slider::labelFontSize, Slider::labelGridRows,
        Slider::labelGridColumns);
}

} // namespace

Slider::Slider()
    : focus(std::make_unique<ScrollingFocusManager>())
{
    // Virtual, but during construction the call reaches this class's version, even for a derived
    // object.
    initialize();
}

Slider::Slider(double minimumValue, double maximumValue, double startValue)
    : Progress(minimumValue, maximumValue, startValue)
    , focus(std::make_unique<ScrollingFocusManager>())
{
    initialize();
}

Slider::~Slider()
{
    // A slider destroyed in mid-drag is still registered for frame events and would be called
    // after its end.
    if (frameListening)
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &Slider::onFrameEvent));
    focus->removeListenersOf(this);
}

void Slider::initialize()
{
    className = "Slider";
    kindCode = displayKind;
    buildChildren();
    track()->addEventListener(ButtonEventType::press, Functor(this, &Slider::onDragTouch));
    handle()->addEventListener(SpriteEvent::dragStarted, Functor(this, &Slider::onHandleDragStarted));
    handle()->addEventListener(SpriteEvent::dragEnded, Functor(this, &Slider::onHandleDragEnded));
    handle()->addEventListener(UIComponentEvent::activated, Functor(this, &Slider::onHandleActivated));
    focus->addItem(handle(), 0, 0);
    focus->addEventListener(FocusEvent::scrollCursorMoved, Functor(this, &Slider::onFocusMoved));
    setRange(minimum, maximum);
}

void Slider::buildChildren()
{
    addChildWithId(SliderChild::track, withBackground(new Button()));
    addChildWithId(SliderChild::minimumLabel, makeLabel());
    addChildWithId(SliderChild::maximumLabel, makeLabel());
    Button* knob = withBackground(new Button());
    addChildWithId(SliderChild::handle, knob);
    // Just above the track, under the labels.
    setChildIndex(knob, 1);
    setChildColorAlpha(SliderChild::handle, handleColor, 1.0f, handleWidth, handleHeight);
    knob->setWidth(handleWidth);
    knob->setHeight(handleHeight);
    TextField* valueText = makeLabel();
    valueText->setAlignment(alignCentred, valueText->verticalAlignment);
    addChildWithId(SliderChild::valueLabel, valueText);
}

Button* Slider::track() const
{
    return dynamic_cast<Button*>(getChildById(SliderChild::track));
}

Button* Slider::handle() const
{
    return dynamic_cast<Button*>(getChildById(SliderChild::handle));
}

TextField* Slider::label(std::int32_t id) const
{
    return dynamic_cast<TextField*>(getChildById(id));
}

float Slider::trackLength() const
{
    const Button* bar = track();
    if (bar == nullptr)
        return 0.0f;
    return orientation == horizontal ? bar->width : bar->height;
}

float Slider::handlePlace() const
{
    const Button* knob = handle();
    if (knob == nullptr)
        return 0.0f;
    return orientation == horizontal ? knob->x : knob->y;
}

void Slider::setHandlePlace(float place)
{
    Button* knob = handle();
    if (knob == nullptr)
        return;
    if (orientation == horizontal)
        knob->setPosition(place, knob->y, knob->z);
    else
        knob->setPosition(knob->x, place, knob->z);
}

bool Slider::isDraggedBy(std::int32_t finger) const
{
    if (!dragging)
        return false;
    if (finger == -1)
        return true;
    const Button* knob = handle();
    return knob != nullptr && knob->getDragFinger() == finger;
}

void Slider::setValue(bool force, double newValue)
{
    if (!force && newValue == value)
        return;
    Progress::setValue(true, newValue);
    // A dragged handle stays under the finger; the next drag frame reads the value from it again,
    // so a value set in mid-drag holds only until then.
    if (!isDraggedBy(-1))
        placeHandle();
    // The pointer stands where the handle does, so its travel along the track covers the
    // whole range; its answer (event 1735) is this very place: it is not taken back.
    const float along = placeOfValue();
    // The old flag is put back afterwards, so a nested setValue does not lift the guard of the
    // outer one.
    const bool wasSyncing = syncingFocus;
    syncingFocus = true;
    if (orientation == horizontal)
        focus->moveFocusTowards(along, 0.0f, false);
    else if (orientation == vertical)
        focus->moveFocusTowards(0.0f, along, false);
    else
        focus->moveFocusTowards(0.0f, 0.0f, false);
    syncingFocus = wasSyncing;
    dispatch(SliderEvent::valueChanged);
}

void Slider::setRange(double minimumValue, double maximumValue)
{
    Progress::setRange(minimumValue, maximumValue);
    if (TextField* low = label(SliderChild::minimumLabel); low != nullptr)
        low->setTextFormat("%s%.0f", minimumLabelPrefix.c_str(), minimum);
    if (!transferLabels)
        writeMaximumLabel();
}

void Slider::setMinimum(double minimumValue)
{
    Progress::setMinimum(minimumValue);
    // With transferLabels on, updateValueLabel writes the end labels from the current value.
    if (transferLabels)
        return;
    if (TextField* low = label(SliderChild::minimumLabel); low != nullptr)
        low->setTextFormat("%s%d", minimumLabelPrefix.c_str(), truncatedInt(minimum));
}

void Slider::setMaximum(double maximumValue)
{
    Progress::setMaximum(maximumValue);
    if (!transferLabels)
        writeMaximumLabel();
}

void Slider::writeMaximumLabel()
{
    TextField* high = label(SliderChild::maximumLabel);
    if (high == nullptr)
        return;
    // A maximum of 1 or less is shown as a fraction: 0.5 gives "0.50", while 100 gives "100".
    if (maximum > 1.0)
        high->setTextFormat("%s%d", maximumLabelPrefix.c_str(), truncatedInt(maximum));
    else
        high->setTextFormat("%s%.2f", maximumLabelPrefix.c_str(), maximum);
}

void Slider::setOrientation(std::int32_t code)
{
    orientation = code;
    updateLayout();
}

float Slider::placeOfValue() const
{
    const float length = trackLength();
    // With a fraction of 0.3 on a track of 200 the place is 60, or 140 when reversed.
    const float along = static_cast<float>(getFraction()) * length;
    return reversed ? length - along : along;
}

// The inverse of placeOfValue: on a reversed track of 200 over 0 to 10, place 140 turns into 60, a
// share of 0.3 and so the value 3.
double Slider::valueAtPlace(float place) const
{
    const float length = trackLength();
    // Written as a negation so that a NaN length is turned away along with zero, before the
    // division.
    if (!(length > 0.0f) || !(orientation == horizontal || orientation == vertical))
        return value;
    if (reversed)
        place = length - place;
    const float share = place / length;
    const double read = minimum + (maximum - minimum) * static_cast<double>(share);
    // The limits are sorted because std::clamp needs the lower one first, in case the minimum
    // exceeds the maximum. A place beyond the track gives the value at its end.
    return std::clamp(read, std::min(minimum, maximum), std::max(minimum, maximum));
}

void Slider::placeHandle()
{
    if (orientation == horizontal || orientation == vertical)
        setHandlePlace(placeOfValue());
    updateValueLabel();
}

// Stores the field directly: setValue would send its event and move the pad cursor, while here
// onDragFrame decides whether to report.
void Slider::readHandleValue()
{
    // A track of no length has no fraction to read: the value stays.
    value = valueAtPlace(handlePlace());
    updateValueLabel();
}

void Slider::updateValueLabel()
{
    TextField* shown = label(SliderChild::valueLabel);
    const Button* knob = handle();
    if (shown == nullptr || knob == nullptr)
        return;
    if (maximum > 1.0)
        shown->setTextFormat("%s%d", valueLabelPrefix.c_str(), truncatedInt(value));
    else
        shown->setTextFormat("%s%.2f", valueLabelPrefix.c_str(), value);
    if (orientation == horizontal) {
        shown->setPosition(knob->x - shown->width / 2.0f,
            knob->y + knob->height / 2.0f - shown->height + shown->getTextHeight() + valueLabelGap, shown->z);
    } else {
        // The text is centred in its frame, so the frame is shifted to bring the text's left edge
        // to the gap. With the handle at 100 and 15 wide, gap 5, frame 60 and text 20, the frame
        // starts at 92.5 and the text at 112.5.
        shown->setPosition(
            knob->x + knob->width / 2.0f + valueLabelGap - shown->width / 2.0f + shown->getTextWidth() / 2.0f,
            knob->y - shown->getTextHeight() / 2.0f, shown->z);
    }
    if (!transferLabels)
        return;
    if (TextField* high = label(SliderChild::maximumLabel); high != nullptr) {
        // The two ends share a fixed amount: with base 2, total 10, value 3 and a maximum above 1,
        // the maximum label shows 5 and the minimum label 7.
        const double sum = value + static_cast<double>(transferBase);
        if (maximum > 1.0)
            high->setTextFormat("%s%d", maximumLabelPrefix.c_str(), truncatedInt(sum));
        else
            high->setTextFormat("%s%.2f", maximumLabelPrefix.c_str(), sum);
    }
    // Both numbers are truncated before the subtraction, so a value of 3.6 out of 10 reads 3 on
    // the handle's label and 7 here, which still add up.
    if (TextField* low = label(SliderChild::minimumLabel); low != nullptr)
        low->setTextFormat("%s%d", minimumLabelPrefix.c_str(),
            truncatedInt(static_cast<double>(truncatedInt(transferTotal)) - truncatedInt(value)));
}

void Slider::updateLayout()
{
    UIComponent::updateLayout();
    Button* bar = track();
    Button* knob = handle();
    if (bar == nullptr || knob == nullptr)
        return;
    setWidth(bar->width);
    setHeight(bar->height);
    // With the pivot at the centre, the handle's position is its middle, which is the point
    // placeOfValue works out.
    knob->alignPivot(pivotCentre, pivotCentre, pivotKeep);
    PointRect bounds;
    if (orientation == horizontal) {
        knob->setPosition(knob->x, bar->y + bar->height / 2.0f + handleOffset[1], knob->z);
        // The rectangle has no height, so the handle can slide along the track but not leave its
        // line.
        bounds = PointRect { 0.0f, knob->y, width, 0.0f, PointRect::defaultKind };
    } else {
        knob->setPosition(bar->x + bar->width / 2.0f + handleOffset[0], knob->y, knob->z);
        bounds = PointRect { knob->x, 0.0f, 0.0f, height, PointRect::defaultKind };
    }
    knob->setDraggable(true, bounds, false);
    placeEndLabels();
    // The pad pointer runs along the track's length and not across it.
    focus->setWidth(orientation == horizontal ? bar->width : 0.0f);
    focus->setHeight(orientation == horizontal ? 0.0f : bar->height);
    focus->viewWidthPoints = width;
    focus->viewHeightPoints = height;
    // Comes last because the cursor move is limited to the extents just set. It is forced because
    // the same value may now have another place, so a completed layout also sends the change
    // event.
    setValue(true, value);
}

void Slider::placeEndLabels()
{
    const Button* bar = track();
    // Here low and high mean the left and right ends, so a reversed slider swaps which label goes
    // where.
    TextField* low = label(reversed ? SliderChild::maximumLabel : SliderChild::minimumLabel);
    TextField* high = label(reversed ? SliderChild::minimumLabel : SliderChild::maximumLabel);
    if (bar == nullptr || low == nullptr || high == nullptr)
        return;
    low->setAlignment(alignRight, low->verticalAlignment);
    low->setPosition(bar->x - low->width - endLabelGap, bar->y, low->z);
    high->setAlignment(alignLeft, high->verticalAlignment);
    high->setPosition(bar->x + bar->width + endLabelGap, bar->y, high->z);
}

// A press on the track moves the handle to the finger and then hands the finger over to the
// handle, so one touch both jumps and drags.
void Slider::onDragTouch(Event* event)
{
    auto* press = dynamic_cast<ButtonEvent*>(event);
    Button* bar = track();
    Button* knob = handle();
    if (press == nullptr || bar == nullptr || knob == nullptr)
        return;
    if (press->touch != nullptr && press->touch->kind == InputEvent::MOUSE
        && press->touch->phase == InputEvent::POINTER_HOVER)
        return;
    const std::array<float, 2> local = globalToLocal(false, press->position[0], press->position[1]);
    const float px = std::clamp(local[0], bar->x, bar->x + bar->width);
    const float py = std::clamp(local[1], bar->y, bar->y + bar->height);
    setHandlePlace(orientation == horizontal ? px : py);
    // Begun after the handle has moved, so the drag starts from the new place.
    knob->beginDrag(press->touchId, press->position[0], press->position[1]);
    startDragging();
}

void Slider::startDragging()
{
    if (dragging)
        return;
    dragging = true;
    if (!frameListening) {
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &Slider::onFrameEvent));
        frameListening = true;
    }
    onDragFrame();
}

void Slider::stopDragging()
{
    if (!dragging)
        return;
    // Cleared before the last read, so a listener that answers it with setValue can place the
    // handle again.
    dragging = false;
    if (frameListening) {
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &Slider::onFrameEvent));
        frameListening = false;
    }
    onDragFrame();
    placeHandle();
}

void Slider::onDragFrame()
{
    const auto before = static_cast<float>(value);
    readHandleValue();
    if (std::fabs(value - static_cast<double>(before)) > dragMoveEpsilon)
        dispatch(SliderEvent::valueChanged);
}

void Slider::onFrameEvent(Event* /*event*/)
{
    onDragFrame();
}

void Slider::onHandleDragStarted(Event* /*event*/)
{
    startDragging();
}

void Slider::onHandleDragEnded(Event* /*event*/)
{
    stopDragging();
}

void Slider::onHandleActivated(Event* /*event*/)
{
    deactivateFocus();
}

void Slider::onFocusMoved(Event* /*event*/)
{
    // Without this check the place, rounded to float, would be read back and replace the exact
    // value just set.
    if (!syncingFocus)
        applyFocusPosition();
}

void Slider::applyFocusPosition()
{
    setValue(false, valueAtPlace(orientation == horizontal ? focus->scrollCursorX : focus->scrollCursorY));
}

void Slider::deactivateFocus()
{
    focus->deactivate();
}

bool Slider::handleTouch(InputEvent* record)
{
    const bool passed = UIComponent::handleTouch(record);
    // Asked after the component has handled the record, so it reflects a drag that this record
    // began or ended.
    if (record != nullptr && isDraggedBy(record->index))
        return false;
    return passed;
}

void Slider::setFocused(bool on)
{
    if (on == isFocused())
        return;
    DisplayObject::setFocused(on);
    if (!on && focus->isActive())
        deactivateFocus();
}

// Toggles pad control: one activation takes it, the next gives it back. A hidden, disabled or
// fully transparent slider answers true and leaves it as it was.
bool Slider::activate()
{
    if (!visible || !isEnabled() || alpha <= 0.0f)
        return true;
    if (focus->isActive())
        focus->deactivate();
    else
        focus->activate(true, false);
    return passTap;
}
