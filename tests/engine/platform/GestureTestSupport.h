// Test support of the gesture recognisers: an application with a layer that records the
// gesture records, fed with touch records of given times through the input queue.
#pragma once

#include "PlatformTestSupport.h"
#include "engine/core/InputEvent.h"
#include "engine/core/PinchValues.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/BasicGesture.h"
#include "engine/platform/SwipeGesture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Records every gesture record (touch kind, count 0) the application dispatches.
class GestureRecordingLayer : public Layer2D {
public:
    bool handleTouch(InputEvent* record) override
    {
        if (record->kind == InputEvent::TOUCH && record->count == 0 && record->phase >= 12)
            gestures.push_back({ record->phase, record->index });
        return true;
    }
    struct Seen {
        int phase;
        int index;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> gestures;
};

// One touch record to queue: finger, phase, position, milliseconds after a fixed base time.
struct Touch {
    int finger;
    int phase;
    float x;
    float y;
    int millis;
};

class GestureTest : public testing::Test {
protected:
    // A base time far from zero (a zero part means "no start time").
    static constexpr std::int64_t baseSeconds = 1700000000;
    static constexpr std::int64_t baseMicros = 250000;

    void SetUp() override
    {
        resetPlatformForTests();
        SwipeGesture::resetForTests();
        PinchValues::resetForTests();
        app = std::make_unique<CorvaneApplication>();
        layer = new GestureRecordingLayer();
        app->setScreenLayer(layer);
        installDefaultGestures();
    }
    void TearDown() override
    {
        app.reset();
        resetPlatformForTests();
        PinchValues::resetForTests();
    }

    // Queues the touches as one frame's records and runs the frame's input phase.
    void frame(const std::vector<Touch>& touches)
    {
        for (const Touch& touch : touches) {
            std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
            InputEvent* record = CorvaneApplication::newInputEvent();
            ASSERT_NE(record, nullptr);
            *record = InputEvent();
            record->kind = InputEvent::TOUCH;
            record->index = static_cast<std::int16_t>(touch.finger);
            record->phase = static_cast<std::uint16_t>(touch.phase);
            record->count = 1;
            record->x = touch.x;
            record->y = touch.y;
            const std::int64_t micros = baseMicros + static_cast<std::int64_t>(touch.millis) * 1000;
            record->seconds = baseSeconds + micros / 1000000;
            record->microseconds = micros % 1000000;
        }
        app->processInput();
    }

    std::vector<GestureRecordingLayer::Seen> seen() const { return layer->gestures; }

    std::unique_ptr<CorvaneApplication> app;
    GestureRecordingLayer* layer = nullptr;
};
