// ColorSlider: a slider that picks a colour along a hue wheel (values 0 to 6), with a shade
// that darkens, lightens or turns it into a grey ramp, a swatch on the handle and a shade button.
#pragma once

#include "engine/ui/Slider.h"

#include <cstdint>

class Sprite;

// Child ids of a colour slider beyond those of the slider.
namespace ColorSliderChild {
inline constexpr std::int32_t swatch = 1010;
inline constexpr std::int32_t swatchInner = 1011;
inline constexpr std::int32_t shadeButton = 1012;
} // namespace ColorSliderChild

class ColorSlider : public Slider {
public:
    // The hue wheel: red, yellow, green, cyan, blue, magenta, back to red.
    static constexpr double hueRange = 6.0;
    static constexpr double pureShade = 1.0;
    // A shade of this or more shows the grey ramp.
    static constexpr double greyShade = 2.0;
    static constexpr float swatchSize = 20.0f;
    static constexpr float defaultSwatchOffsetY = 20.0f;
    static constexpr float shadeButtonGap = 5.0f;

    ColorSlider();
    ~ColorSlider() override;

    virtual void setFromColor(std::int32_t rgb);
    virtual std::int32_t getColor() const;
    virtual std::int32_t getRed() const;
    virtual std::int32_t getGreen() const;
    virtual std::int32_t getBlue() const;
    // The colour 0xRRGGBB at a value with the current shade; the value wraps onto 0..6 and a
    // value that is not a number reads 0.
    virtual std::int32_t colorAt(double at) const;
    // The hue value of a colour: the inverse of the wheel.
    virtual double matchColorBrightness(std::int32_t rgb) const;
    void setValue(bool force, double newValue) override;
    // The next step of the shade cycle, then the value again with force.
    virtual void updateTrackShade();
    virtual void updateSwatch();

    void updateLayout() override;
    void onDragFrame() override;

    double shade = pureShade;
    bool tintsHandle = false;
    bool tintsTrack = false;
    float swatchOffsetX = 0.0f;
    float swatchOffsetY = defaultSwatchOffsetY;
    float innerOffsetX = 0.0f;
    float innerOffsetY = 0.0f;
    float shadeButtonOffsetX = 0.0f;
    float shadeButtonOffsetY = 0.0f;

    Sprite* swatch() const;
    Sprite* swatchInner() const { return inner; }
    Button* shadeButton() const;

private:
    void onShadeClicked(Event* event);

    Sprite* inner = nullptr;
};
