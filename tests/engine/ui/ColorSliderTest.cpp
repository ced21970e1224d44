/*
 * Checks the conversion between a slider value, a shade and an RGB colour in both directions, then
 * the shade button and the swatch. The value runs round a colour wheel of length 6, while the
 * shade darkens below 1, adds white between 1 and 2, and gives grey at 2. The fixture builds a
 * fresh slider on a 120 by 10 track for each test, so handle positions can be worked out by hand.
 */
#include "engine/ui/ColorSlider.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/display/HostedWindow.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

class ColorSliderTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UIFixture::reset();
        FontSlots::resetForTests();
        slider = std::make_unique<ColorSlider>();
        slider->track()->setWidth(120.0f);
        slider->track()->setHeight(10.0f);
        slider->updateLayout();
    }
    void TearDown() override
    {
        // The slider goes first, so deletions still pending after its destruction run before the
        // UI and font state is torn down.
        slider.reset();
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
    std::unique_ptr<ColorSlider> slider;
};

TEST_F(ColorSliderTest, TheWheelAndTheShadeGiveTheColour)
{
    struct Case {
        double shade;
        double value;
        std::int32_t rgb;
    };
    // At shade 0.5, value 1.5 lies halfway from yellow to green, (127, 255, 0), and halving gives
    // (63, 127, 0). At shade 2 the value sets the grey level instead: 3 / 6 * 255 = 127. Values
    // outside 0 to 6 wrap, so -1 and -7 both land on 5 and 13 lands on 1, while NaN and infinity
    // give the red of value 0.
    const Case cases[] = {
        { 1.0, 0.0, 0xFF0000 },
        { 1.0, 6.0, 0xFF0000 },
        { 1.0, 3.0, 0x00FFFF },
        { 0.5, 1.5, (63 << 16) | (127 << 8) },
        { 1.5, 3.0, (127 << 16) | 0xFFFF },
        { 2.0, 3.0, 0x7F7F7F },
        { 1.0, -1.0, 0xFF00FF },
        { 1.0, 13.0, 0xFFFF00 },
        { 1.0, -7.0, 0xFF00FF },
        { 1.0, std::numeric_limits<double>::quiet_NaN(), 0xFF0000 },
        { 1.0, std::numeric_limits<double>::infinity(), 0xFF0000 },
        { 1.0, 1e300, 0xFF0000 },
    };
    for (const Case& c : cases) {
        slider->shade = c.shade;
        EXPECT_EQ(slider->colorAt(c.value), c.rgb) << "shade " << c.shade << " value " << c.value;
    }
}

TEST_F(ColorSliderTest, AColourSetsTheShadeAndTheValue)
{
    struct Case {
        std::int32_t rgb;
        double shade;
        double value;
    };
    // For 0x14FF50 the smallest channel, 20, is the white part, so the shade is 1 + 20 / 255. Blue
    // keeps 80 - 20 = 60, stretched by 255 / 235 to 65, which puts the value 65 / 255 past green
    // at 2.
    const Case cases[] = {
        { 0x808080, 2.0, 6.0 * 128.0 / 255.0 },
        { 0x00FF00, 1.0, 2.0 },
        { 0xFF0000, 1.0, 0.0 },
        { 0x0000FF, 1.0, 4.0 },
        { 0xFF00FF, 1.0, 5.0 },
        { 0x7F0000, 127.0 / 255.0, 0.0 },
        { 0xFF8080, 1.0 + 128.0 / 255.0, 0.0 },
        // Lightened hues: taking the white out leaves the full channel full.
        { 0xFF8404, 1.0 + 4.0 / 255.0, 130.0 / 255.0 },
        { 0x14FF50, 1.0 + 20.0 / 255.0, 2.0 + 65.0 / 255.0 },
    };
    for (const Case& c : cases) {
        slider->setFromColor(c.rgb);
        EXPECT_NEAR(slider->shade, c.shade, 1e-12) << std::hex << c.rgb;
        EXPECT_NEAR(slider->getValue(), c.value, 1e-12) << std::hex << c.rgb;
    }
}

TEST_F(ColorSliderTest, AColourRoundTripsThroughTheWheel)
{
    for (const std::int32_t rgb : { 0xFFFF00, 0x00FFFF, 0x00FF80, 0x8000FF, 0x404000 }) {
        slider->setFromColor(rgb);
        const std::int32_t back = slider->getColor();
        // Channels are whole numbers on both conversions, so each may come back up to 2 steps off.
        for (int shift : { 16, 8, 0 })
            EXPECT_NEAR((back >> shift) & 0xff, (rgb >> shift) & 0xff, 2) << std::hex << rgb;
    }
}

TEST_F(ColorSliderTest, TheShadeButtonCyclesThroughLighterGreyAndDarker)
{
    // Shade carries over from click to click, so the order matters; the eighth click returns to
    // the 1.35 of the first.
    const double cycle[] = { 1.35, 1.65, 2.0, 0.25, 0.5, 0.75, 1.0, 1.35 };
    for (const double expected : cycle) {
        ButtonEvent click(ButtonEventType::click);
        slider->shadeButton()->dispatchEvent(&click);
        EXPECT_DOUBLE_EQ(slider->shade, expected);
    }
}

TEST_F(ColorSliderTest, TheSwatchRidesOnTheHandleInTheChosenColour)
{
    slider->tintsHandle = true;
    // Value 3 is half of the 6-long wheel, so the handle stands at 60 on the 120 wide track and
    // the colour is cyan.
    slider->setValue(false, 3.0);
    const Sprite* chip = slider->swatch();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->getColor(), 0x00FFFF);
    EXPECT_FLOAT_EQ(chip->x, slider->handle()->x);
    EXPECT_FLOAT_EQ(slider->handle()->x, 60.0f);
    EXPECT_FLOAT_EQ(chip->y, slider->handle()->y + ColorSlider::defaultSwatchOffsetY);
    EXPECT_EQ(slider->handle()->getChildById(WidgetChild::background)->getColor(), 0x00FFFF);
    EXPECT_FLOAT_EQ(slider->label(SliderChild::valueLabel)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(slider->shadeButton()->x, 120.0f + ColorSlider::shadeButtonGap);
}

} // namespace
