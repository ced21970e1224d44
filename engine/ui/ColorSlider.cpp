/*
 * Turns a position on a 0 to 6 hue wheel and a separate shade number into one RGB colour, and a
 * colour back into that pair. The colour is not stored: colorAt works it out from value and shade
 * on each request, so both have to be set before the swatch is refreshed. Changes of value, shade,
 * drag position and layout end in updateSwatch, which repaints the swatch and places it relative
 * to the handle. A click on the shade button steps the shade, then sets the same value again with
 * force to bring the display up to date.
 */
#include "engine/ui/ColorSlider.h"

#include "engine/core/Event.h"
#include "engine/display/HostedWindow.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double fullChannel = 255.0;
constexpr std::int32_t fullLevel = 255;
// Pivot code of a centred axis, and the code that leaves an axis alone.
constexpr int pivotCentre = 6;
constexpr int pivotKeep = -1;

// Masking after each shift drops whatever lies above the low 24 bits: 0xFF8000 gives 255, 128, 0
// with or without a top byte.
std::array<std::int32_t, 3> channelsOf(std::int32_t rgb)
{
    return { (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff };
}

// Nothing is masked here, so each argument must already lie in 0..255; a larger one would spill
// into its neighbour's bits.
std::int32_t packed(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return (red << 16) | (green << 8) | blue;
}

std::int32_t channel(double amount)
{
    return static_cast<std::int32_t>(std::clamp(std::trunc(amount), 0.0, fullChannel));
}

// The value placed on 0..6 in floating point.
double wrapped(double at)
{
    // fmod of an infinity is not a number, so such input is replaced before the folding below.
    if (std::isnan(at) || std::isinf(at))
        return 0.0;
    // Strictly greater, so 6 stays 6 instead of folding to 0. Both ends are red on the wheel, but
    // on the grey ramp 6 is white and 0 is black.
    if (at > ColorSlider::hueRange)
        at = std::fmod(at, ColorSlider::hueRange);
    // fmod keeps the sign of its first argument, hence the added turn: -0.5 becomes 5.5.
    if (at < 0.0)
        at = std::fmod(at, ColorSlider::hueRange) + ColorSlider::hueRange;
    return at;
}

// Expects v already folded onto 0..6. Within each unit of v one channel is full, one is zero and
// the third ramps: 1.5 gives 127, 255, 0.
std::array<double, 3> hueAt(double v)
{
    if (v <= 1.0)
        return { fullChannel, std::trunc(fullChannel * v), 0.0 };
    if (v <= 2.0)
        return { std::trunc(fullChannel * (2.0 - v)), fullChannel, 0.0 };
    if (v <= 3.0)
        return { 0.0, fullChannel, std::trunc(fullChannel * (v - 2.0)) };
    if (v <= 4.0)
        return { 0.0, std::trunc(fullChannel * (4.0 - v)), fullChannel };
    if (v <= 5.0)
        return { std::trunc(fullChannel * (v - 4.0)), 0.0, fullChannel };
    return { fullChannel, 0.0, std::trunc(fullChannel * (6.0 - v)) };
}

} // namespace

ColorSlider::ColorSlider()
{
    className = "ColorSlider";
    auto* chip = new Sprite();
    chip->setImage("", swatchSize, swatchSize);
    chip->setSolidColor(true);
    chip->alignPivot(pivotCentre, pivotCentre, pivotKeep);
    addChildWithId(ColorSliderChild::swatch, chip);
    inner = new Sprite();
    chip->addChild(inner);
    // The parent is the chip, not the slider, so the slider's id table is filled in by hand.
    childrenById[ColorSliderChild::swatchInner] = inner;
    auto* cycle = new Button();
    if (cycle->getChildById(WidgetChild::background) == nullptr)
        cycle->addChildWithId(WidgetChild::background, new Sprite());
    addChildWithId(ColorSliderChild::shadeButton, cycle);
    cycle->addEventListener(ButtonEventType::click, Functor(this, &ColorSlider::onShadeClicked));
    for (const std::int32_t id : { SliderChild::minimumLabel, SliderChild::maximumLabel, SliderChild::valueLabel })
        if (TextField* shown = label(id); shown != nullptr)
            shown->alpha = 0.0f;
    // These calls follow the creation of the children because setValue and updateLayout reach
    // updateSwatch, which finds the swatch by id and does nothing without it.
    setRange(0.0, hueRange);
    setValue(true, 0.0);
    updateLayout();
}

ColorSlider::~ColorSlider() = default;

Sprite* ColorSlider::swatch() const
{
    return dynamic_cast<Sprite*>(getChildById(ColorSliderChild::swatch));
}

Button* ColorSlider::shadeButton() const
{
    return dynamic_cast<Button*>(getChildById(ColorSliderChild::shadeButton));
}

std::int32_t ColorSlider::colorAt(double at) const
{
    const double v = wrapped(at);
    // On the grey ramp the position is brightness instead of hue: 3 gives 127 in all three
    // channels.
    if (shade >= greyShade) {
        const std::int32_t grey = channel(v / hueRange * fullChannel);
        return packed(grey, grey, grey);
    }
    std::array<double, 3> rgb = hueAt(v);
    // Up to 1 the shade scales channels towards black, above 1 it moves them towards white. At 0.5
    // a full channel drops to 127; at 1.5 an empty one rises to 127 while a full one stays 255.
    for (double& c : rgb)
        c = shade <= pureShade ? std::trunc(c * shade) : std::trunc((shade - pureShade) * (fullChannel - c) + c);
    return packed(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

std::int32_t ColorSlider::getColor() const
{
    return colorAt(value);
}

std::int32_t ColorSlider::getRed() const
{
    return channelsOf(getColor())[0];
}

std::int32_t ColorSlider::getGreen() const
{
    return channelsOf(getColor())[1];
}

std::int32_t ColorSlider::getBlue() const
{
    return channelsOf(getColor())[2];
}

// The shade comes from the extremes of the channels: 0x800000 gets 128/255, about 0.5, and
// 0xFF8080 gets 1 + 128/255, about 1.5. It is set before the value because the refresh inside
// setValue reads it, and force is needed since both of these colours have hue 0.
void ColorSlider::setFromColor(std::int32_t rgb)
{
    const std::array<std::int32_t, 3> c = channelsOf(rgb);
    const std::int32_t smallest = std::min({ c[0], c[1], c[2] });
    const std::int32_t largest = std::max({ c[0], c[1], c[2] });
    if (smallest == largest)
        shade = greyShade;
    else if (largest == 255)
        shade = smallest == 0 ? pureShade : pureShade + smallest / fullChannel;
    else
        shade = largest / fullChannel;
    setValue(true, matchColorBrightness(rgb));
}

double ColorSlider::matchColorBrightness(std::int32_t rgb) const
{
    std::array<std::int32_t, 3> c = channelsOf(rgb);
    // Equal channels have no hue, so brightness is mapped along the slider instead: black gives 0,
    // white gives maximum.
    if (c[0] == c[1] && c[1] == c[2])
        return maximum * c[0] / fullChannel;
    const std::int32_t largest = std::max({ c[0], c[1], c[2] });
    const std::int32_t smallest = std::min({ c[0], c[1], c[2] });
    // For example 0x804000 is stretched from 128, 64, 0 to 255, 128, 0, which reads as about 0.5
    // below.
    if (largest <= 254) {
        // Brightened until the largest channel is full (largest > 0: the channels differ).
        for (std::int32_t& x : c)
            x = static_cast<std::int32_t>(std::round(x * fullChannel / largest));
    } else if (smallest > 0) {
        // The white part out: (x - 255m) / (1 - m) with m = smallest / 255, in whole numbers,
        // so that the full channel stays exactly full (the floating form can land on 254).
        for (std::int32_t& x : c)
            x = (x - smallest) * fullLevel / (fullLevel - smallest);
    }
    const double r = c[0] / fullChannel;
    const double g = c[1] / fullChannel;
    const double b = c[2] / fullChannel;
    // The full channel picks the part of the wheel and the next non-zero one gives the distance,
    // mirroring hueAt: 255, 0, 255 returns 6 - 1 = 5. Testing for exactly 255 relies on the
    // scaling above.
    if (c[0] == 255) {
        if (c[1] > 0)
            return g;
        if (c[2] > 0)
            return 6.0 - b;
    } else if (c[1] == 255) {
        if (c[0] > 0)
            return 2.0 - r;
        return c[2] == 0 ? 2.0 : 2.0 + b;
    } else if (c[2] == 255) {
        if (c[0] > 0)
            return 4.0 + r;
        return c[1] == 0 ? 4.0 : 4.0 - g;
    }
    return 0.0;
}

// Without force an equal value returns before the swatch is refreshed, so code that changes only
// the shade must pass true.
void ColorSlider::setValue(bool force, double newValue)
{
    if (!force && newValue == value)
        return;
    Slider::setValue(force, newValue);
    updateSwatch();
}

void ColorSlider::updateTrackShade()
{
    struct Step {
        double below;
        double next;
    };
    // The cycle from 1: 1.35, 1.65, 2 (grey), 0.25, 0.5, 0.75, 1.
    constexpr Step steps[]
        = { { 0.2, 0.25 }, { 0.45, 0.5 }, { 0.7, 0.75 }, { 0.95, 1.0 }, { 1.3, 1.35 }, { 1.6, 1.65 } };
    double next = greyShade;
    // Every comparison with a NaN is false, so it is tested by name and restarts the cycle at
    // 0.25.
    if (shade >= greyShade || std::isnan(shade)) {
        next = steps[0].next;
    } else {
        // Each limit lies a little under its target, so a shade from setFromColor that is no exact
        // step still moves on: 0.502 is below 0.7 and becomes 0.75. From 1.6 up no entry matches
        // and grey remains.
        for (const Step& step : steps)
            if (shade < step.below) {
                next = step.next;
                break;
            }
    }
    shade = next;
    setValue(true, value);
}

void ColorSlider::updateSwatch()
{
    Sprite* chip = swatch();
    const Button* knob = handle();
    if (chip == nullptr || knob == nullptr)
        return;
    const std::int32_t rgb = getColor();
    chip->setColor(rgb, -1.0f);
    chip->alignPivot(pivotCentre, pivotCentre, pivotKeep);
    // The position is taken from the handle, so this must run again whenever the handle moves.
    chip->setPosition(knob->x + swatchOffsetX, knob->y + swatchOffsetY, chip->z);
    if (inner != nullptr)
        inner->setPosition((chip->width - inner->width) / 2.0f + innerOffsetX,
            (chip->height - inner->height) / 2.0f + innerOffsetY, inner->z);
    const auto tint = [rgb](const Button* button) {
        if (button != nullptr)
            if (DisplayObject* back = button->getChildById(WidgetChild::background); back != nullptr)
                back->setColor(rgb, -1.0f);
    };
    if (tintsHandle)
        tint(knob);
    if (tintsTrack)
        tint(track());
}

void ColorSlider::updateLayout()
{
    Slider::updateLayout();
    Button* cycle = shadeButton();
    const Button* bar = track();
    // Half the height difference centres the button on the track: a track 10 high and a button 20
    // high give -5.
    if (cycle != nullptr && bar != nullptr)
        cycle->setPosition(bar->x + bar->width + shadeButtonGap + shadeButtonOffsetX,
            bar->y + (bar->height - cycle->height) / 2.0f + shadeButtonOffsetY, cycle->z);
    updateSwatch();
}

void ColorSlider::onDragFrame()
{
    // The base goes first, so that the swatch is placed from the handle position it leaves behind.
    Slider::onDragFrame();
    updateSwatch();
}

void ColorSlider::onShadeClicked(Event* /*event*/)
{
    updateTrackShade();
}
