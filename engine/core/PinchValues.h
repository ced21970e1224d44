// PinchValues: the measurements of the two-finger pinch that the camera and the model
// viewer read each frame to zoom.
#pragma once

// Written by the pinch recogniser and read on the game thread only.
struct PinchValues {
    // Two fingers are being tracked.
    bool pinchActive = false;
    // The distance has changed enough to count as a pinch.
    bool pinchStarted = false;
    float pinchCentreX = 0.0f;
    float pinchCentreY = 0.0f;
    // Finger distance when tracking began, at the last report, and its change then
    // (positive: fingers apart).
    float pinchStartDistance = 0.0f;
    float pinchDistance = 0.0f;
    float pinchDelta = 0.0f;

    static PinchValues& instance();
    // Every value zero. For tests.
    static void resetForTests() { instance() = PinchValues {}; }
};
