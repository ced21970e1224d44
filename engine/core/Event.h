// Event records delivered to listeners: Event, ButtonEvent, DataEvent and MouseEvent.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class InputEvent;

// The base record: an integer type, a data pointer (the sender or a payload) and the
// propagating flag. A listener that clears `propagating` stops the remaining listeners of the
// current dispatch. Events are built on the stack by dispatchers, or on the heap when handed
// to a delay manager, which then owns them.
class Event {
public:
    explicit Event(int32_t eventType = 0, void* eventData = nullptr)
        : type(eventType)
        , data(eventData)
    {
    }
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    virtual ~Event();

    virtual bool isDataEvent() const { return false; }

    int32_t type = 0;
    // Filled with the dispatcher (as EventDispatcher*) when a dispatcher sends it with null.
    void* data = nullptr;
    bool propagating = true;
};

// Sent by buttons; the type is the button's event code.
class ButtonEvent : public Event {
public:
    explicit ButtonEvent(int32_t eventType = 0, void* eventData = nullptr)
        : Event(eventType, eventData)
    {
    }

    // The touch record's 16-bit identifier, sign-extended.
    int32_t touchId = 0;
    // Where the touch was (x, y).
    std::array<float, 2> position {};
    // The input record that caused the event, or null.
    InputEvent* touch = nullptr;
};

// An event with named payload values. The maps never own what `pointers` point to.
class DataEvent : public Event {
public:
    explicit DataEvent(int32_t eventType = 0, void* eventData = nullptr)
        : Event(eventType, eventData)
    {
    }

    bool isDataEvent() const override { return true; }

    std::map<std::string, int32_t, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, void*, std::less<>> pointers;
};

// The int or text under `key` of an event that is a DataEvent; 0 or empty when the event is
// none or carries no such entry (events from outside may lack any key).
int32_t dataEventInt(const Event* event, std::string_view key);
std::string dataEventString(const Event* event, std::string_view key);

// The pointer and touch record queued for the layers. The type is the pointer event type.
class MouseEvent : public Event {
public:
    MouseEvent()
        : Event(0, nullptr)
    {
    }

    // Copies type, data pointer, button and the six positions from another record.
    virtual void copyFrom(const MouseEvent& other);

    // The button or finger index, -1 for hover.
    int32_t button = 0;
    float x = 0.0f;
    float y = 0.0f;
    // The button's position before this event (moves).
    float previousX = 0.0f;
    float previousY = 0.0f;
    // Where the button went down (moves).
    float startX = 0.0f;
    float startY = 0.0f;
};
