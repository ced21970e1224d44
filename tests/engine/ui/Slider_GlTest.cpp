// Value sliders drawn on llvmpipe: a grey track with its blue handle at a quarter of the range,
// and a colour slider at cyan with its swatch and a tinted handle. The labels are hidden: the
// pictures show the sprite parts.
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorSlider.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UIPictureTest.h"

namespace {

class SliderGl : public uipicture::SpritePictureTest {
protected:
    void SetUp() override
    {
        uipicture::SpritePictureTest::SetUp();
        FontSlots::resetForTests();
    }
    // The visible flag alone does not keep a field from drawing: the labels are made clear.
    static void hideLabels(Slider& slider)
    {
        for (const std::int32_t id : { SliderChild::minimumLabel, SliderChild::maximumLabel, SliderChild::valueLabel })
            slider.label(id)->setAlpha(0.0f);
    }
};

TEST_P(SliderGl, AHorizontalSliderShowsItsHandleAtTheValue)
{
    auto* slider = new Slider(0.0, 100.0, 25.0);
    slider->setChildColorAlpha(SliderChild::track, 0x808080, 1.0f, 160.0f, 12.0f);
    slider->track()->setWidth(160.0f);
    slider->track()->setHeight(12.0f);
    slider->updateLayout();
    hideLabels(*slider);
    slider->setPosition(20.0f, 50.0f, 0.0f);
    root_->addChild(slider);
    expectPicture("ui_slider_quarter");
}

TEST_P(SliderGl, AColourSliderShowsItsColourOnTheSwatchAndTheHandle)
{
    auto* slider = new ColorSlider();
    slider->tintsHandle = true;
    slider->setChildColorAlpha(SliderChild::track, 0x404040, 1.0f, 150.0f, 10.0f);
    slider->track()->setWidth(150.0f);
    slider->track()->setHeight(10.0f);
    slider->setChildColorAlpha(ColorSliderChild::shadeButton, 0xffffff, 1.0f, 12.0f, 12.0f);
    slider->shadeButton()->setWidth(12.0f);
    slider->shadeButton()->setHeight(12.0f);
    slider->updateLayout();
    slider->setValue(false, 3.0);
    hideLabels(*slider);
    slider->setPosition(20.0f, 40.0f, 0.0f);
    root_->addChild(slider);
    expectPicture("ui_color_slider_cyan");
}

INSTANTIATE_TEST_SUITE_P(Contexts, SliderGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
