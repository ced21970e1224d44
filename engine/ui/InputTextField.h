// InputTextField: the game-side record of one native text-entry view: where it sits, how it
// looks, its text, and the touch test that gives it the keyboard focus.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/InputTextFieldContract.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class InputEvent;

// The game never draws the field: the platform's text-field layer makes a native view per
// live record and copies each changed group of settings onto it under the text-field lock.
// Editing events (0 began, 1 ended with the string entry "text") come out of `events()`
// during the first phase of the frame update. Every setter takes the text-field lock, so the
// platform's main thread never reads a half-written record.
class InputTextField : public EventDispatcher {
public:
    using Record = InputTextFieldContract::Description;

    // Results of handleTouch.
    static constexpr int handled = 0;
    static constexpr int notHandled = 1;
    // Longest text accepted while typing, unless the owner sets another.
    static constexpr std::int32_t defaultMaxLength = 1000;
    // From this system version on the field's anchor sits higher by the status-bar offset.
    static constexpr const char* raisedAnchorVersion = "7.0";
    static constexpr float raisedAnchorOffset = 6.0f;

    InputTextField(std::int32_t alignment, const std::string& placeholder, float x, float y, float width, float height);
    ~InputTextField() override;
    InputTextField(const InputTextField&) = delete;
    InputTextField& operator=(const InputTextField&) = delete;

    void setPosition(float x, float y);
    void setStyle(std::int32_t textColor, std::int32_t backgroundColor, std::int32_t borderStyle, bool autocorrection);
    void setFont(const std::string& name, std::int32_t size);
    void setText(const std::string& text);
    void setMaxLength(std::int32_t length);
    void focus();
    void enableInteraction();
    void disableInteraction();
    // 0 when a tap (phase 1) lands inside the field's rectangle, bounds included, and the
    // field takes touches: the field then asks for the keyboard focus. Else 1.
    int handleTouch(const InputEvent& event);

    // A copy of the record, read under the lock (the typed text included).
    Record record() const;
    std::string getText() const;

    // The live fields in order of construction (game thread).
    static const std::vector<InputTextField*>& liveFields();
    static std::size_t registeredCount() { return liveFields().size(); }
    // The dispatcher of every field's editing events.
    static EventDispatcher& events() { return InputTextFieldContract::dispatcher(); }
    // Offers the record to the live fields in list order; true at the first that handles it.
    static bool offerToLiveFields(const InputEvent& event);
    // Whether the system version is at least the given one; the platform installs the query
    // (none: an older system, the anchor stays where it is given).
    static std::function<bool(std::string_view version)>& systemVersionQuery();

private:
    Record record_;
};
