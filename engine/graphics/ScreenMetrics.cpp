/*
 * Takes a recorded drawable size and derives from it the pixel viewport, the stage in UI units and
 * the scales between them. setPendingScreenSize stores the size, applyPendingScreenSize decides
 * whether it can be used at once or must wait on the queue until signalSurfaceResized pushes, and
 * updateScreenMetrics then adopts it and computes the rest. The state sits in one ScreenMetrics
 * object; the mutex covers the sizes and viewport writes, while stage and scale fields are written
 * outside it. A recomputation ends with the publishInsetRect and onScreenResize hooks and then the
 * screenResized event, which therefore find the new values in place.
 */
#include "engine/graphics/ScreenMetrics.h"

#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Mutex.h"
#include "engine/core/SignalQueue.h"

#include <cmath>
#include <mutex>

namespace {

ScreenMetricsHooks& hooks()
{
    static ScreenMetricsHooks instance;
    return instance;
}

Mutex& screenSizeMutex()
{
    static Mutex mutex;
    return mutex;
}

SignalQueue& resizeQueue()
{
    static SignalQueue queue;
    return queue;
}

bool isRotated()
{
    // A quarter turn either way counts: -90 becomes 90, then 0, which is inside the tolerance.
    // Angles of 0, 180 or 270 do not count, and without a hook the angle is 0.
    const float angle = hooks().viewRotationAngle ? hooks().viewRotationAngle() : 0.0f;
    return std::fabs(std::fabs(angle) - 90.0f) <= 0.01f;
}

} // namespace

ScreenMetrics& screenMetrics()
{
    static ScreenMetrics metrics;
    return metrics;
}

std::array<std::int32_t, 2> getScreenSize()
{
    std::lock_guard<Mutex> lock(screenSizeMutex());
    return screenMetrics().screenSize;
}

std::array<float, 2> getStageSize()
{
    const ScreenMetrics& m = screenMetrics();
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        // A fresh ScreenMetrics already holds a 320 x 480 stage, so this test of the drawable size
        // is what yields (0, 0) before a size has been adopted.
        if (m.screenSize[0] < 1 || m.screenSize[1] < 1)
            return { 0.0f, 0.0f };
    }
    return { m.stageWidth, m.stageHeight };
}

std::array<float, 4> stageRectToPixels(float x, float y, float width, float height)
{
    const ScreenMetrics& m = screenMetrics();
    std::array<std::int32_t, 4> viewport {};
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        viewport = m.screenViewport;
    }
    return { static_cast<float>(viewport[0]) + x * m.stageScaleX, static_cast<float>(viewport[1]) + y * m.stageScaleY,
        width * m.stageScaleX, height * m.stageScaleY };
}

void setPendingScreenSize(int width, int height)
{
    std::lock_guard<Mutex> lock(screenSizeMutex());
    screenMetrics().pendingScreenSize = { width, height };
}

void applyPendingScreenSize()
{
    ScreenMetrics& m = screenMetrics();
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        const auto pending = m.pendingScreenSize;
        if (pending[0] < 1 || pending[1] < 1 || pending == m.screenSize)
            return;
    }
    // Before graphics are ready the size is adopted without the hand-shake. Later it stays
    // pending, to be looked at again on the next call, until setResizeRequested has been called.
    // The lock is released by now: holding it during the wait would block setPendingScreenSize and
    // getScreenSize.
    if (!m.graphicsReady) {
        updateScreenMetrics();
        return;
    }
    if (!m.resizeRequested)
        return;
    // The main thread sees the waiter, resizes the drawing surface and pushes 0.
    resizeQueue().waitAndPop(true);
    updateScreenMetrics();
}

void setAspectLimits(float minAspect, float maxAspect)
{
    ScreenMetrics& m = screenMetrics();
    if (m.aspectLimitsEnabled && m.minAspect == minAspect && m.maxAspect == maxAspect)
        return;
    m.aspectLimitsEnabled = true;
    m.minAspect = minAspect;
    m.maxAspect = maxAspect;
    updateScreenMetrics();
}

void updateScreenMetrics()
{
    ScreenMetrics& m = screenMetrics();
    std::array<std::int32_t, 2> size {};
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        const auto pending = m.pendingScreenSize;
        // Clearing the pending pair on adoption makes the next applyPendingScreenSize return
        // early.
        if (pending[0] >= 1 && pending[1] >= 1 && pending != m.screenSize) {
            m.screenSize = pending;
            m.pendingScreenSize = { 0, 0 };
        }
        size = m.screenSize;
    }
    const bool rotated = isRotated();
    const int sw = size[0];
    const int sh = size[1];
    const float fsw = static_cast<float>(sw);
    const float fsh = static_cast<float>(sh);
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        if (!m.aspectLimitsEnabled) {
            m.screenViewport = { 0, 0, sw, sh };
        } else {
            const float r = rotated ? fsw / fsh : fsh / fsw;
            if (r < m.minAspect) {
                m.screenViewport = { 0, static_cast<std::int32_t>((fsh - fsw / m.minAspect) * 0.5f), sw,
                    static_cast<std::int32_t>(fsw / m.minAspect) };
            } else if (r > m.maxAspect) {
                m.screenViewport = { static_cast<std::int32_t>((fsw - m.maxAspect * fsh) * 0.5f), 0,
                    static_cast<std::int32_t>(m.maxAspect * fsh), sh };
            }
        }
    }
    const float vw = static_cast<float>(m.screenViewport[2]);
    const float vh = static_cast<float>(m.screenViewport[3]);
    // A zero-sized viewport (no drawable yet) keeps the previous stage.
    if (vw > 0.0f && vh > 0.0f) {
        const float a = vw / vh;
        const float r = rotated ? 1.0f / a : a;
        float stageW = 0.0f;
        float stageH = 0.0f;
        // Elongated viewports get a short side of 320 units, squarer ones a long side of 480.
        // Unrotated, 1136 x 640 has r = 1.775 and gives 568 x 320 at scale 2; 1024 x 768 has r =
        // 1.333 and gives 480 x 360; 768 x 1024 gives 360 x 480.
        if (vw > vh) {
            if (r >= 1.5f) {
                stageW = r * 320.0f;
                stageH = 320.0f;
            } else {
                stageW = 480.0f;
                stageH = 480.0f / r;
            }
        } else if (static_cast<double>(r) >= 0.6666667) {
            stageW = r * 480.0f;
            stageH = 480.0f;
        } else {
            stageW = 320.0f;
            stageH = 320.0f / r;
        }
        m.baseStageWidth = m.stageWidth = stageW;
        m.baseStageHeight = m.stageHeight = stageH;
        m.stageScaleX = vw / stageW;
        m.stageScaleY = vh / stageH;
        m.contentScale = vw / stageW;
        if (hooks().initUiBounds)
            hooks().initUiBounds(stageW, stageH);
        // The base stage size and the initUiBounds hook have already received the unswapped pair;
        // from here on stageWidth and stageHeight hold the swapped one.
        if (rotated) {
            m.stageWidth = stageH;
            m.stageHeight = stageW;
            m.stageScaleX = vh / stageH;
            m.stageScaleY = vw / stageW;
            m.contentScale = vw / stageH;
        }
    }
    // The two asset flags are decided once, from the content scale of the first call; later size
    // changes leave them alone.
    if (!m.firstUpdateDone) {
        m.firstUpdateDone = true;
        setGraphicsFlag(GRAPHICS_FLAG_2, false);
        setGraphicsFlag(GRAPHICS_FLAG_3, false);
        if (m.contentScale > 1.95f)
            setGraphicsFlag(GRAPHICS_FLAG_2, true);
        const int score = hooks().deviceScore ? hooks().deviceScore() : 512;
        if (m.contentScale > 2.9f && score >= 551)
            setGraphicsFlag(GRAPHICS_FLAG_3, true);
    }
    if (hooks().publishInsetRect)
        hooks().publishInsetRect();
    if (hooks().onScreenResize)
        hooks().onScreenResize();
    // No lock is held here, so a listener may call getScreenSize or getStageSize, which take the
    // mutex themselves.
    GlobalEvents::dispatch(GlobalEvent::screenResized);
}

void setResizeRequested()
{
    screenMetrics().resizeRequested = true;
}

void setGraphicsReady(bool ready)
{
    screenMetrics().graphicsReady = ready;
}

bool isWaitingForSurfaceResize()
{
    return resizeQueue().isWaiting();
}

void signalSurfaceResized()
{
    resizeQueue().push(0);
}

void setScreenMetricsHooks(ScreenMetricsHooks newHooks)
{
    hooks() = std::move(newHooks);
}

void resetScreenMetricsForTests()
{
    {
        std::lock_guard<Mutex> lock(screenSizeMutex());
        screenMetrics() = ScreenMetrics {};
    }
    hooks() = {};
    resizeQueue().clear();
}
