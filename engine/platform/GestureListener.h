// GestureListener: a gesture recogniser fed with the frame's input records.
#pragma once

#include <cstdint>

class InputEvent;

// The application hands every record to each recogniser, then asks it to update its
// tracking; a recogniser whose `recognised` flag is set gets its gesture dispatched as a
// touch record (phase = `eventType`, index = `eventIndex`) and is reset.
class GestureListener {
public:
    virtual ~GestureListener() = default;

    virtual void onTouchEvent(const InputEvent& record) { (void)record; }
    virtual void onTrackingUpdate() { }
    virtual void resetSteps() { recognised = false; }

    bool recognised = false;
    std::uint16_t eventType = 0;
    std::int16_t eventIndex = 0;
};
