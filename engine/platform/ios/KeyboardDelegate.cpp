#include "engine/platform/ios/KeyboardDelegate.h"

#include "engine/core/Event.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/platform/host/HostTextView.h"
#include "engine/platform/ios/NativeTextFields.h"

#include <memory>

void KeyboardDelegate::textFieldDidBeginEditing(HostTextView& field)
{
    (void)field;
    InputTextFieldContract::appendPendingEvent(
        std::make_unique<Event>(InputTextFieldContract::EDITING_BEGAN, &InputTextFieldContract::dispatcher()));
}

void KeyboardDelegate::textFieldDidEndEditing(HostTextView& field)
{
    auto event
        = std::make_unique<DataEvent>(InputTextFieldContract::EDITING_ENDED, &InputTextFieldContract::dispatcher());
    event->strings["text"] = straightenQuotes(field.text);
    InputTextFieldContract::appendPendingEvent(std::move(event));
    logMessage("before: %s(%zu)", field.text.c_str(), field.text.size());
}

bool KeyboardDelegate::textFieldShouldReturn(HostTextView& field)
{
    if (field.resignFirstResponder())
        textFieldDidEndEditing(field);
    return true;
}

bool KeyboardDelegate::shouldChangeCharacters(
    HostTextView& field, std::size_t start, std::size_t length, std::string_view replacement)
{
    std::lock_guard hold(InputTextFieldContract::lock());
    InputTextFieldContract::Description* description = NativeTextFields::descriptionOf(field);
    // A description that left the live list is never written (it may be gone).
    if (description != nullptr && !InputTextFieldContract::isLive(description))
        description = nullptr;
    const std::int32_t limit
        = description != nullptr ? description->maxLength : InputTextFieldContract::NO_DESCRIPTION_LIMIT;
    const auto proposed = InputTextFieldContract::proposeChange(field.text, start, length, replacement, limit);
    if (!proposed.has_value())
        return false;
    // An accepted change is what the field then shows.
    field.text = *proposed;
    if (description != nullptr)
        description->text = *proposed;
    return true;
}
