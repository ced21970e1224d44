// Progress bars and a label box drawn on llvmpipe: a plain fill, a segmented fill with faint
// empty segments, textured segments of a frame image with colour stops, single textured fills
// cropped and stretched to their values with a marker, and a label box with an icon beside its
// (empty) text.
#include "engine/ui/LabelBox.h"
#include "engine/ui/ProgressBar.h"
#include "tests/engine/ui/UIPictureTest.h"

namespace {

class ProgressBarGl : public uipicture::SpritePictureTest {
protected:
    ProgressBar* bar(float x, float y, double value)
    {
        auto* made = new ProgressBar(0x33CC33, 160.0f, 14.0f, 0.0, 100.0, value);
        made->setChildColor(ProgressBarChild::background, 0x444444, 160.0f, 14.0f);
        made->setPosition(x, y, 0.0f);
        root_->addChild(made);
        return made;
    }
};

TEST_P(ProgressBarGl, EachFillKindShowsItsValue)
{
    // The frame image's pieces stand at their natural size: the bar is flattened to fit.
    ProgressBar* textured = bar(20.0f, 8.0f, 70.0);
    textured->addColorStop(0xFF3333, 0.5f);
    textured->addColorStop(0x3333FF, 1.0f);
    textured->setSegments("ui_window_tiny_new", 1, false, 25.0, 6.0f, 0.0f, 0.0f);
    textured->setScale(1.0f, 0.4f, 1.0f);
    ASSERT_EQ(textured->getSegments().size(), 4U);
    ProgressBar* segmented = bar(20.0f, 60.0f, 45.0);
    segmented->showEmptySegments = true;
    segmented->setSegments("", 1, false, 10.0, 4.0f, 0.0f, 0.0f);
    bar(20.0f, 90.0f, 60.0);
    expectPicture("ui_progress_bars");
}

TEST_P(ProgressBarGl, ASingleTexturedFillIsCroppedOrStretchedToItsValue)
{
    // Cropped: the left 40 % of the frame image, over a marker at 80 %.
    ProgressBar* cropped = bar(20.0f, 70.0f, 40.0);
    cropped->setBarTexture("ui_window_tiny_new", 1, false, 160.0f, 30.0f);
    ASSERT_TRUE(cropped->singleTexturedFill);
    cropped->createMarker(0xFFFFFF, 80.0, 0.5f);
    // Stretched: the whole image squeezed into 60 % of the bar.
    ProgressBar* stretched = bar(20.0f, 20.0f, 60.0);
    stretched->segmentTiling = true;
    stretched->setBarTexture("ui_window_tiny_new", 1, false, 160.0f, 30.0f);
    expectPicture("ui_progress_single_fill");
}

TEST_P(ProgressBarGl, ALabelBoxStandsItsIconBesideTheTextOnItsBackground)
{
    auto* box = new LabelBox();
    box->setChildColor(LabelBoxChild::background, 0x2266AA, 0.0f, 0.0f);
    box->setChildColor(LabelBoxChild::icon, 0xFFCC00, 20.0f, 20.0f);
    box->minWidth = 120.0f;
    box->minHeight = 40.0f;
    box->iconVAlign = LabelBox::alignCentre;
    box->labelVAlign = LabelBox::alignCentre;
    box->setText("");
    box->setPosition(40.0f, 40.0f, 0.0f);
    root_->addChild(box);
    expectPicture("ui_label_box_icon");
}

INSTANTIATE_TEST_SUITE_P(Contexts, ProgressBarGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
