/*
 * Turns anchored rectangles into lower-left corners and keeps the one shared usable screen area.
 * The screen metrics' hooks first give that area a provisional size, then publishInsetRect
 * replaces it with the stage minus the clamped insets and saves a copy. The rectangle itself stays
 * in logical units; the getters multiply by inverseScale on the way out, and the InPoints variants
 * divide once more by uiPointScale.
 */
#include "engine/display/UIBounds.h"

#include "engine/core/Log.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace corvane {

// Moves x left by the part of the width that lies before the anchor: centred at 100 with width 40
// gives 80. The left anchors and any unknown mode return x unchanged.
float Rectangle::lowerLeftX() const
{
    switch (anchorMode) {
    case anchorTopRight:
    case anchorBottomRight:
        return x - width;
    case anchorCentre:
        return x - width / 2.0f;
    default:
        return x;
    }
}

float Rectangle::lowerLeftY() const
{
    switch (anchorMode) {
    case anchorTopLeft:
    case anchorTopRight:
        // y grows upwards, so a top anchor comes down by the whole height.
        return y - height;
    case anchorCentre:
        return y - height / 2.0f;
    default:
        return y;
    }
}

UIBounds::UIBounds()
{
    saveRect();
}

void UIBounds::setScale(float newScale)
{
    if (newScale == 0.0f || !std::isfinite(newScale)) {
        logMessage("UIBounds::setScale - refused scale %f", static_cast<double>(newScale));
        return;
    }
    // Both fields must change together, because the getters read inverseScale alone. Scale 2 makes
    // a width of 800 read as 400.
    scale = newScale;
    inverseScale = 1.0f / newScale;
}

void UIBounds::publishInsetRect()
{
    // Insets are fractions of the stage: width 1000 with 0.1 left and 0.05 right gives x = 100 and
    // width 850. They are clamped first because the fields are public and may have been set to
    // anything.
    clampInsets();
    const ScreenMetrics& metrics = screenMetrics();
    const double w = metrics.stageWidth;
    const double h = metrics.stageHeight;
    x = leftInset * metrics.stageWidth;
    y = bottomInset * metrics.stageHeight;
    width = static_cast<float>((1.0 - static_cast<double>(leftInset) - static_cast<double>(rightInset)) * w);
    height = static_cast<float>((1.0 - static_cast<double>(bottomInset) - static_cast<double>(topInset)) * h);
    saveRect();
}

void UIBounds::initSize(float screenWidth, float screenHeight)
{
    if (width != 0.0f || height != 0.0f)
        return;
    width = screenWidth;
    height = screenHeight;
}

namespace {

float clampedInset(float inset)
{
    // std::clamp would let a NaN through, so the finite test has to come first.
    return std::isfinite(inset) ? std::clamp(inset, 0.0f, 1.0f) : 0.0f;
}

// The second of two insets gives way when together they would exceed the whole side.
void clampPair(float& first, float& second)
{
    first = clampedInset(first);
    // For example, 0.7 and 0.6 become 0.7 and 0.3.
    second = std::min(clampedInset(second), 1.0f - first);
}

} // namespace

void UIBounds::clampInsets()
{
    clampPair(leftInset, rightInset);
    clampPair(bottomInset, topInset);
}

void UIBounds::saveRect()
{
    savedRect.x = x;
    savedRect.y = y;
    savedRect.width = width;
    savedRect.height = height;
}

void UIBounds::fitToScreenHeight()
{
    y = 0.0f;
    height = getScreenHeight();
}

std::array<float, 2> UIBounds::toLocal(float px, float py) const
{
    // Takes a point in logical units: with x = 100 and scale 2, px = 300 gives 100.
    return { (px - x) * inverseScale, (py - y) * inverseScale };
}

bool UIBounds::isWideScreen() const
{
    // Judges the usable area, not the whole screen: 1000 by 600 is wide, but insets that leave 900
    // by 600 bring the ratio down to 1.5.
    return static_cast<double>(getAspectRatio()) >= wideScreenAspect;
}

float UIBounds::getLeft() const
{
    return x * inverseScale;
}

float UIBounds::getRightMargin() const
{
    return getScreenWidth() - getWidth() - getLeft();
}

float UIBounds::getTop() const
{
    return y * inverseScale;
}

float UIBounds::getBottomMargin() const
{
    return getScreenHeight() - getHeight() - getTop();
}

std::array<float, 2> UIBounds::getScreenCenter() const
{
    return { (getScreenWidth() / 2.0f - getLeft()) * inverseScale,
        (getScreenHeight() / 2.0f - getTop()) * inverseScale };
}

std::array<float, 2> UIBounds::getCenter() const
{
    return { getLeft() + getWidth() / 2.0f, getTop() + getHeight() / 2.0f };
}

float UIBounds::getWidth() const
{
    return width * inverseScale;
}

float UIBounds::getHeight() const
{
    return height * inverseScale;
}

float UIBounds::getAspectRatio() const
{
    const float h = getHeight();
    // A height of 0, as before the first sizing, gives 0 instead of a division by zero, so
    // isWideScreen then answers false.
    return h == 0.0f ? 0.0f : getWidth() / h;
}

float UIBounds::getScreenWidth() const
{
    return screenMetrics().stageWidth * inverseScale;
}

float UIBounds::getScreenHeight() const
{
    return screenMetrics().stageHeight * inverseScale;
}

float UIBounds::getScreenAspectRatio() const
{
    const float h = getScreenHeight();
    return h == 0.0f ? 0.0f : getScreenWidth() / h;
}

bool UIBounds::isScreenLandscape() const
{
    // A square screen counts as landscape; the portrait test is strict, so the two never both
    // hold.
    return getScreenWidth() >= getScreenHeight();
}

bool UIBounds::isScreenPortrait() const
{
    return getScreenHeight() > getScreenWidth();
}

float UIBounds::getLeftInPoints() const
{
    return getLeft() / uiPointScale();
}

float UIBounds::getRightMarginInPoints() const
{
    return getScreenWidthInPoints() - getWidthInPoints() - getLeftInPoints();
}

float UIBounds::getTopInPoints() const
{
    return getTop() / uiPointScale();
}

float UIBounds::getBottomMarginInPoints() const
{
    return getScreenHeightInPoints() - getHeightInPoints() - getTopInPoints();
}

float UIBounds::getWidthInPoints() const
{
    return getWidth() / uiPointScale();
}

float UIBounds::getHeightInPoints() const
{
    return getHeight() / uiPointScale();
}

float UIBounds::getScreenWidthInPoints() const
{
    return getScreenWidth() / uiPointScale();
}

float UIBounds::getScreenHeightInPoints() const
{
    return getScreenHeight() / uiPointScale();
}

UIBounds& uiBounds()
{
    static UIBounds instance;
    return instance;
}

void resetUIBoundsForTests()
{
    // Assigns into the existing object, so references already taken from uiBounds() stay valid.
    uiBounds() = UIBounds();
}

float uiPointScale()
{
    return 1.0f;
}

void installUIBoundsHooks()
{
    ScreenMetricsHooks hooks;
    hooks.initUiBounds = [](float w, float h) { uiBounds().initSize(w, h); };
    hooks.publishInsetRect = [] { uiBounds().publishInsetRect(); };
    setScreenMetricsHooks(hooks);
    // A screen measured before the hooks were in place (the view is made before the
    // application) is published now, or the usable area would stay empty until a resize.
    const ScreenMetrics& metrics = screenMetrics();
    if (metrics.firstUpdateDone) {
        // Publishing comes second: in the reverse order initSize would refill an area that the
        // insets had reduced to 0 by 0.
        uiBounds().initSize(metrics.baseStageWidth, metrics.baseStageHeight);
        uiBounds().publishInsetRect();
    }
}

} // namespace corvane
