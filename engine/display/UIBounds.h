// corvane::Rectangle, the small rectangle record of the display and UI code, and
// corvane::UIBounds, the process-wide usable area of the screen (the screen minus its safe-area
// insets) in logical units, lower-left corner, y up.
#pragma once

#include <array>
#include <cstdint>

namespace corvane {

class Rectangle {
public:
    // Which point (x, y) names: top-left, top-right, bottom-left, bottom-right, centre.
    static constexpr std::int32_t anchorTopLeft = 0;
    static constexpr std::int32_t anchorTopRight = 1;
    static constexpr std::int32_t anchorBottomLeft = 2;
    static constexpr std::int32_t anchorBottomRight = 3;
    static constexpr std::int32_t anchorCentre = 4;

    Rectangle() = default;
    Rectangle(float rectX, float rectY, float rectWidth, float rectHeight)
        : x(rectX)
        , y(rectY)
        , width(rectWidth)
        , height(rectHeight)
    {
    }

    float lowerLeftX() const;
    float lowerLeftY() const;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t anchorMode = anchorBottomLeft;
};

// The getters work in UI units (logical units divided by the scale); the rectangle part holds
// the usable area in logical units. The logical screen size is the stage size of the screen
// metrics.
class UIBounds : public Rectangle {
public:
    static constexpr double wideScreenAspect = 1.6;

    UIBounds();
    virtual ~UIBounds() = default;

    // A scale of 0 or one that is not finite is refused (logged): it has no usable inverse.
    virtual void setScale(float newScale);
    virtual void publishInsetRect();
    virtual void saveRect();
    virtual void fitToScreenHeight();
    virtual std::array<float, 2> toLocal(float px, float py) const;
    virtual bool isWideScreen() const;
    virtual float getLeft() const;
    virtual float getRightMargin() const;
    virtual float getTop() const;
    virtual float getBottomMargin() const;
    virtual std::array<float, 2> getScreenCenter() const;
    virtual std::array<float, 2> getCenter() const;
    virtual float getWidth() const;
    virtual float getHeight() const;
    virtual float getAspectRatio() const;
    virtual float getScreenWidth() const;
    virtual float getScreenHeight() const;
    virtual float getScreenAspectRatio() const;
    virtual bool isScreenLandscape() const;
    virtual bool isScreenPortrait() const;
    virtual float getLeftInPoints() const;
    virtual float getRightMarginInPoints() const;
    virtual float getTopInPoints() const;
    virtual float getBottomMarginInPoints() const;
    virtual float getWidthInPoints() const;
    virtual float getHeightInPoints() const;
    virtual float getScreenWidthInPoints() const;
    virtual float getScreenHeightInPoints() const;

    float scale = 1.0f;
    float inverseScale = 1.0f;
    float leftInset = 0.0f;
    float rightInset = 0.0f;
    float bottomInset = 0.0f;
    float topInset = 0.0f;
    Rectangle savedRect;

    // Sets width and height from the logical screen size while both are still 0 (before the
    // first screen-size update publishes the insets).
    void initSize(float screenWidth, float screenHeight);
    // Each inset within 0..1 (not finite: 0), and the two of an axis together at most 1, so
    // that the usable area is never negative.
    void clampInsets();
};

// The global instance.
UIBounds& uiBounds();
// Back to the start values. For tests.
void resetUIBoundsForTests();
// Divides the InPoints getters; 1.
float uiPointScale();
// Installs the screen metrics' hooks that size and publish the global instance.
void installUIBoundsHooks();

} // namespace corvane
