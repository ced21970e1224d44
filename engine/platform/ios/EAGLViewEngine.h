// EAGLViewEngine: the game view's touch handling: 8 finger slots, tap counting, per-frame
// coalescing of moves, and the mapping of view points to screen points.
#pragma once

#include "engine/core/Stopwatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

// One touch as the platform reports it: position and previous position in view points
// (y downwards), and its force with the largest possible force (0 when not reported).
struct HostTouch {
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float force = 0.0f;
    float maximumForce = 0.0f;
};

// Main thread. Each handler takes records from the application's input queue (holding its
// input lock while it fills one) and returns at once while no application exists. A full
// queue drops the record but the finger slots stay consistent.
class EAGLViewEngine {
public:
    static constexpr int FINGER_COUNT = 8;

    struct Finger {
        std::int32_t tapCount = 1;
        float x = 0.0f;
        float y = 0.0f;
        float startX = 0.0f;
        float startY = 0.0f;
        TimeValue start;
        bool active = false;
        bool moved = false;
        bool moveSeen = false;
    };

    EAGLViewEngine();
    virtual ~EAGLViewEngine();

    void touchesBegan(std::span<const HostTouch> touches);
    void touchesMoved(std::span<const HostTouch> touches);
    void touchesEnded(std::span<const HostTouch> touches);
    void touchesCancelled(std::span<const HostTouch> touches);

    // The active slot nearest to the position (the lower slot on a tie), or null.
    Finger* getFinger(float x, float y, int* resultingTouchId);
    // View point to screen point: through the content scale and the graphics viewport to the
    // screen's logical size (the stage the layers show), with the y axis pointing up.
    std::array<float, 2> convertPoint(float x, float y) const;
    void setTapCountDelay(float seconds) { tapCountDelay = seconds; }

    std::array<Finger, FINGER_COUNT> fingers {};
    float tapCountDelay = 0.2f;
    float contentScale = 1.0f;
    // The wall clock; tests replace it.
    std::function<TimeValue()> clock;

    // Fingers down on the view (never below 0); the battle camera reads it.
    inline static std::atomic<std::int32_t> activeTouchCount { 0 };

private:
    TimeValue now() const;
    void endTouches(std::span<const HostTouch> touches);
};
