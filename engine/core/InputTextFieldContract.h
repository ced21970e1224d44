// InputTextFieldContract: what the toolkit's text-entry fields and the platform's native text
// views share: the field descriptions and their live list, the text-field lock, the pending
// editing events and the typed-text length check.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Event;

// The toolkit owns the descriptions and registers them while they live; the platform side
// reads and writes them only under the lock and only while they are in the live list.
// Editing events wait in the pending list (appended on the main thread) until the game thread
// sends them through the dispatcher at the first update phase.
class InputTextFieldContract {
public:
    // Editing events of the dispatcher.
    static constexpr std::int32_t EDITING_BEGAN = 0;
    static constexpr std::int32_t EDITING_ENDED = 1;
    // The limit while typing into a view whose description is gone.
    static constexpr std::int32_t NO_DESCRIPTION_LIMIT = 9999;

    // Colour codes, border styles and alignments of a description.
    enum Colour : std::int32_t { CLEAR = 0, BLACK = 1, WHITE = 2 };
    enum Border : std::int32_t { LINE = 1, BEZEL = 2, ROUNDED_RECT = 3 };
    enum Alignment : std::int32_t { LEFT = 0, CENTRE = 1, RIGHT = 2 };
    // The dirty flags, in their order.
    enum Dirty : std::size_t { STYLE, FONT, TEXT, FRAME, SIZE, FOCUS, INTERACTION, DIRTY_COUNT };

    struct Description {
        float lastRotation = 0.0f;
        bool interactionEnabled = true;
        std::int32_t maxLength = NO_DESCRIPTION_LIMIT;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float rotation = 0.0f;
        std::int32_t backgroundColour = CLEAR;
        std::int32_t textColour = BLACK;
        std::int32_t borderStyle = 0;
        bool autocorrection = false;
        std::string fontName;
        std::int32_t fontSize = 12;
        std::string text;
        std::string placeholder;
        std::int32_t alignment = LEFT;
        std::array<bool, DIRTY_COUNT> dirty {};
    };

    // The text-field lock: the live list, every description's fields and the pending events.
    static std::recursive_mutex& lock();
    // Adds or removes a description (takes the lock).
    static void registerField(Description* description);
    static void unregisterField(Description* description);
    // The live list in registration order; the caller holds the lock.
    static const std::vector<Description*>& liveFields();
    static bool isLive(const Description* description);
    static bool anyEverRegistered();
    static std::size_t registeredCount();

    // Appends an editing event (takes the lock); sent and deleted by `dispatchPendingEvents`.
    static void appendPendingEvent(std::unique_ptr<Event> event);
    static std::size_t pendingEventCount();
    // Game thread: sends the pending events in order through the dispatcher.
    static void dispatchPendingEvents();
    static EventDispatcher& dispatcher();

    // The text after replacing `length` bytes at byte `start` by `replacement`, when it holds
    // at most `limit` characters. None when the range lies outside the text or cuts a
    // character, when either text is not valid UTF-8, or when the result is too long: the
    // change is refused whole.
    static std::optional<std::string> proposeChange(
        std::string_view text, std::size_t start, std::size_t length, std::string_view replacement, std::int32_t limit);
    // The number of characters of valid UTF-8 (no overlong forms, no surrogates), else none.
    static std::optional<std::size_t> countCharacters(std::string_view text);
    // The byte length of the last character of valid UTF-8 text (0 for an empty one).
    static std::size_t lastCharacterLength(std::string_view text);

    // Empties the list and the pending events, and forgets every registration. For tests.
    static void resetForTests();
};
