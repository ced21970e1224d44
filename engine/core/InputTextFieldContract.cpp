/*
 * Keeps one shared list of live field descriptions and a queue of events behind a recursive lock,
 * and works out text edits on UTF-8 bytes. Appended events wait until the updatePhaseOne listener
 * calls dispatchPendingEvents, which sends them through the shared dispatcher. For an edit,
 * proposeChange cuts and joins by byte offsets, then countCharacters validates the result and
 * measures it against a limit in characters.
 */
#include "engine/core/InputTextFieldContract.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <algorithm>

namespace {

struct State {
    // Recursive because lock() hands it out: a caller holding it can still call isLive or
    // registerField, which take it again.
    std::recursive_mutex lock;
    std::vector<InputTextFieldContract::Description*> live;
    std::vector<std::unique_ptr<Event>> pending;
    bool everRegistered = false;
    std::unique_ptr<EventDispatcher> dispatcher = std::make_unique<EventDispatcher>();
};

State& state()
{
    static State shared;
    return shared;
}

void sendPending(Event* event)
{
    (void)event;
    InputTextFieldContract::dispatchPendingEvents();
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The byte length of the valid character at `at`, or 0.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 could start only overlong forms, and F5 upward only values above 0x10FFFF, so
    // neither range counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t index = 1; index < length; ++index) {
        const auto byte = static_cast<unsigned char>(text[at + index]);
        if (!isContinuation(byte))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 130, then 8364
        // (0x20AC).
        point = (point << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (overlong || surrogate || point > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

INITIALIZER(InputTextFieldContract,
    { GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&sendPending)); }, {});

std::recursive_mutex& InputTextFieldContract::lock()
{
    return state().lock;
}

void InputTextFieldContract::registerField(Description* description)
{
    if (description == nullptr)
        return;
    std::lock_guard hold(lock());
    if (std::find(state().live.begin(), state().live.end(), description) == state().live.end())
        state().live.push_back(description);
    // Stays true after the field unregisters; only resetForTests clears it.
    state().everRegistered = true;
}

void InputTextFieldContract::unregisterField(Description* description)
{
    std::lock_guard hold(lock());
    std::erase(state().live, description);
}

const std::vector<InputTextFieldContract::Description*>& InputTextFieldContract::liveFields()
{
    // Takes no lock: the reference is to the list that registration changes, so a caller must hold
    // lock() for as long as it reads.
    return state().live;
}

bool InputTextFieldContract::isLive(const Description* description)
{
    std::lock_guard hold(lock());
    return description != nullptr
        && std::find(state().live.begin(), state().live.end(), description) != state().live.end();
}

bool InputTextFieldContract::anyEverRegistered()
{
    std::lock_guard hold(lock());
    return state().everRegistered;
}

std::size_t InputTextFieldContract::registeredCount()
{
    std::lock_guard hold(lock());
    return state().live.size();
}

void InputTextFieldContract::appendPendingEvent(std::unique_ptr<Event> event)
{
    if (event == nullptr)
        return;
    std::lock_guard hold(lock());
    state().pending.push_back(std::move(event));
}

std::size_t InputTextFieldContract::pendingEventCount()
{
    std::lock_guard hold(lock());
    return state().pending.size();
}

void InputTextFieldContract::dispatchPendingEvents()
{
    std::vector<std::unique_ptr<Event>> events;
    {
        std::lock_guard hold(lock());
        // Swapping empties the queue in one step, so an event that a listener appends waits for
        // the next call instead of changing the vector being walked.
        events.swap(state().pending);
    }
    // Listeners run without the lock: they may change descriptions themselves.
    for (const std::unique_ptr<Event>& event : events)
        dispatcher().dispatchEvent(event.get());
}

EventDispatcher& InputTextFieldContract::dispatcher()
{
    return *state().dispatcher;
}

std::optional<std::size_t> InputTextFieldContract::countCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t length = characterLength(text, at);
        if (length == 0)
            return std::nullopt;
        at += length;
    }
    return count;
}

std::size_t InputTextFieldContract::lastCharacterLength(std::string_view text)
{
    std::size_t at = text.size();
    // Steps back over continuation bytes to the lead byte: for 61 C3 A9, at stops at 2 and the
    // answer is 3 - 1 = 2. Empty text gives 0; continuation bytes alone give the whole size.
    while (at > 0 && isContinuation(static_cast<unsigned char>(text[at - 1])))
        --at;
    return at == 0 ? text.size() : text.size() - (at - 1);
}

std::optional<std::string> InputTextFieldContract::proposeChange(
    std::string_view text, std::size_t start, std::size_t length, std::string_view replacement, std::int32_t limit)
{
    // start is tested first so that the subtraction cannot wrap; a sum of start and length could
    // overflow.
    if (start > text.size() || length > text.size() - start)
        return std::nullopt;
    // A boundary inside a character would cut it.
    const auto onBoundary = [&text](std::size_t at) {
        return at == text.size() || !isContinuation(static_cast<unsigned char>(text[at]));
    };
    if (!onBoundary(start) || !onBoundary(start + length))
        return std::nullopt;
    std::string proposed;
    proposed.reserve(text.size() - length + replacement.size());
    proposed.append(text.substr(0, start));
    proposed.append(replacement);
    proposed.append(text.substr(start + length));
    const std::optional<std::size_t> characters = countCharacters(proposed);
    // One malformed character anywhere in the result refuses the change, even outside the
    // replacement. A negative limit is refused before the cast, which would turn it into a huge
    // count.
    if (!characters.has_value() || limit < 0 || *characters > static_cast<std::size_t>(limit))
        return std::nullopt;
    return proposed;
}

void InputTextFieldContract::resetForTests()
{
    std::lock_guard hold(lock());
    state().live.clear();
    state().pending.clear();
    state().everRegistered = false;
    // The new dispatcher starts without listeners, and references taken from dispatcher() earlier
    // are no longer valid.
    state().dispatcher = std::make_unique<EventDispatcher>();
}
