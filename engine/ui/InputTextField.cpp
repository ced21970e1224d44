/*
 * Keeps the settings of a text-entry view in one record and passes changes on by flags. Setters
 * write under the contract's lock and, where their values form a dirty group, mark it, so that
 * whoever reads the registered record can tell which groups changed. The constructor registers the
 * record and enters the field in a shared list; the destructor undoes both. Touches come in
 * through offerToLiveFields, which asks the fields in list order until one takes the tap and
 * raises its focus flag.
 */
#include "engine/ui/InputTextField.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InputEvent.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

using Contract = InputTextFieldContract;

// The list is a function-local static, built on first use, so a field constructed during the
// static initialization of another source file still finds it ready.
std::vector<InputTextField*>& liveList()
{
    static std::vector<InputTextField*> fields;
    return fields;
}

// The application is going away: nobody is left to hear an editing event.
void dropEditingListeners(Event* /*event*/)
{
    InputTextField::events().removeAllEventListeners();
}

} // namespace

INITIALIZER(InputTextField,
    { GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&dropEditingListeners)); }, {});

const std::vector<InputTextField*>& InputTextField::liveFields()
{
    return liveList();
}

std::function<bool(std::string_view version)>& InputTextField::systemVersionQuery()
{
    static std::function<bool(std::string_view)> query;
    return query;
}

InputTextField::InputTextField(
    std::int32_t alignment, const std::string& placeholder, float x, float y, float width, float height)
{
    // Placed for the unturned screen; the platform places it again when the screen turns.
    record_.lastRotation = 0.0f;
    record_.interactionEnabled = true;
    record_.maxLength = defaultMaxLength;
    record_.width = width;
    record_.height = height;
    record_.backgroundColour = Contract::BLACK;
    record_.textColour = Contract::WHITE;
    record_.borderStyle = 0;
    record_.autocorrection = false;
    record_.fontSize = 0;
    record_.placeholder = placeholder;
    record_.alignment = alignment;
    // All flags start clear, then the groups given values above are raised. FRAME follows in
    // setPosition, while FONT and FOCUS stay clear until setFont and focus are called.
    record_.dirty.fill(false);
    record_.dirty[Contract::STYLE] = true;
    record_.dirty[Contract::TEXT] = true;
    record_.dirty[Contract::SIZE] = true;
    record_.dirty[Contract::INTERACTION] = true;
    setPosition(x, y);
    // Registration comes after the values are set: until then no other thread can reach the
    // record, so the plain assignments above need no lock. The contract gets the record's address,
    // so the object must not move while it is registered.
    Contract::registerField(&record_);
    liveList().push_back(this);
}

InputTextField::~InputTextField()
{
    // Unregistering happens here, while record_ still exists; the member is destroyed only after
    // this body ends.
    Contract::unregisterField(&record_);
    std::erase(liveList(), this);
}

void InputTextField::setPosition(float x, float y)
{
    // An empty query must be ruled out first, since calling an empty std::function throws. The
    // offset goes onto the argument, not the stored value, so repeated calls do not add up: from
    // 7.0 on, y = 100 is stored as 106 each time.
    if (systemVersionQuery() && systemVersionQuery()(raisedAnchorVersion))
        y += raisedAnchorOffset;
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.x = x;
    record_.y = y;
    record_.dirty[Contract::FRAME] = true;
}

void InputTextField::setStyle(
    std::int32_t textColor, std::int32_t backgroundColor, std::int32_t borderStyle, bool autocorrection)
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.textColour = textColor;
    record_.backgroundColour = backgroundColor;
    record_.borderStyle = borderStyle;
    record_.autocorrection = autocorrection;
    record_.dirty[Contract::STYLE] = true;
}

void InputTextField::setFont(const std::string& name, std::int32_t size)
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.fontName = name;
    record_.fontSize = size;
    record_.dirty[Contract::FONT] = true;
}

void InputTextField::setText(const std::string& text)
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.text = text;
    record_.dirty[Contract::TEXT] = true;
}

// Raises no dirty flag, and text already in the record is not shortened to the new limit.
void InputTextField::setMaxLength(std::int32_t length)
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.maxLength = length;
}

// The request is just a flag, so asking twice before it is taken up still counts once.
void InputTextField::focus()
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.dirty[Contract::FOCUS] = true;
}

void InputTextField::enableInteraction()
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.interactionEnabled = true;
    record_.dirty[Contract::INTERACTION] = true;
}

void InputTextField::disableInteraction()
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    record_.interactionEnabled = false;
    record_.dirty[Contract::INTERACTION] = true;
}

int InputTextField::handleTouch(const InputEvent& event)
{
    // The test works on one copy, so all values belong to the same state and the lock is not held
    // during the arithmetic.
    const Record current = record();
    if (!current.interactionEnabled)
        return notHandled;
    // The stored x is the left edge, right edge or middle, depending on the alignment, and the
    // left edge is cut to whole units. For CENTRE with x = 100.7 and width 51, 100 - 25.5 = 74.5
    // becomes 74, so taps from 74 to 125 count.
    float left = std::trunc(current.x);
    if (current.alignment == Contract::RIGHT)
        left = std::trunc(left - current.width);
    else if (current.alignment == Contract::CENTRE)
        left = std::trunc(left - current.width * 0.5f);
    if (event.phase != InputEvent::TOUCH_TAPPED)
        return notHandled;
    const bool inside = left <= event.x && event.x <= left + current.width && current.y <= event.y
        && event.y <= current.y + current.height;
    if (!inside)
        return notHandled;
    focus();
    return handled;
}

InputTextField::Record InputTextField::record() const
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    return record_;
}

std::string InputTextField::getText() const
{
    const std::lock_guard<std::recursive_mutex> guard(Contract::lock());
    return record_.text;
}

bool InputTextField::offerToLiveFields(const InputEvent& event)
{
    // A field may be destroyed by what its handling starts: walk a copy and skip the dead.
    const std::vector<InputTextField*> fields = liveList();
    for (InputTextField* field : fields) {
        // The pointer is only compared until it is found in the current list, because it may no
        // longer point to an object. Fields created during the walk are not in the copy and do not
        // get this event.
        if (std::find(liveList().begin(), liveList().end(), field) == liveList().end())
            continue;
        if (field->handleTouch(event) == handled)
            return true;
    }
    return false;
}
