// Screen metrics: drawable size, letterboxed viewport, stage size in UI units, content
// scale, and the resize hand-shake between the render and main threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

// The metrics. Sizes and the viewport change under the screen-size lock; the rest is
// written by the thread that applies a size (render or game thread) and read by all.
struct ScreenMetrics {
    std::array<std::int32_t, 2> pendingScreenSize { 0, 0 };
    std::array<std::int32_t, 2> screenSize { 0, 0 };
    std::array<std::int32_t, 4> screenViewport { 0, 0, 0, 0 };
    bool aspectLimitsEnabled = false;
    float minAspect = 1.0f;
    float maxAspect = 1.0f;
    float stageWidth = 320.0f;
    float stageHeight = 480.0f;
    float baseStageWidth = 480.0f;
    float baseStageHeight = 320.0f;
    float stageScaleX = 1.0f;
    float stageScaleY = 1.0f;
    float contentScale = 1.0f;
    bool graphicsReady = false;
    bool resizeRequested = false;
    bool firstUpdateDone = false;
};

// The process-wide metrics.
ScreenMetrics& screenMetrics();
// A copy of the current drawable size, read under the screen-size lock.
std::array<std::int32_t, 2> getScreenSize();
// The screen in logical units, the stage size the interface lays out in: layer cameras show
// it and touch points are given in it; only the drawn viewport is in pixels. (0, 0) until a
// screen size was applied.
std::array<float, 2> getStageSize();
// A rectangle in logical units (lower-left corner, y up) as drawable pixels of the viewport.
std::array<float, 4> stageRectToPixels(float x, float y, float width, float height);

// Stores the size waiting to be applied (main thread).
void setPendingScreenSize(int width, int height);
// Applies a pending size (render or game thread, once a frame); waits for the main thread
// to resize the surface when graphics are ready and a transition was announced.
void applyPendingScreenSize();
// Enables aspect-ratio limits (letterboxing) and recomputes the metrics.
void setAspectLimits(float minAspect, float maxAspect);
// Recomputes viewport, stage size and scales from the current screen size.
void updateScreenMetrics();
// The view controller announces a size transition (the resize hand-shake is then used).
void setResizeRequested();
void setGraphicsReady(bool ready);

// Main thread: true while a thread waits in the resize hand-shake.
bool isWaitingForSurfaceResize();
// Main thread: the surface has been resized; releases the waiting thread.
void signalSurfaceResized();

// What the metrics read of and tell the platform layer and the UI. Empty functions are
// skipped. (The high-resolution asset flags and GlobalEvent::screenResized go to the core directly.)
struct ScreenMetricsHooks {
    std::function<float()> viewRotationAngle; // degrees, default 0
    std::function<int()> deviceScore; // default 512
    std::function<void(float width, float height)> initUiBounds; // when the UI bounds are unset
    std::function<void()> publishInsetRect; // UIBounds::publishInsetRect
    std::function<void()> onScreenResize; // lighting pass, clip rectangles
};
void setScreenMetricsHooks(ScreenMetricsHooks hooks);

// Test support: initial values, no hooks.
void resetScreenMetricsForTests();
