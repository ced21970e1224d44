// Scroll panes drawn on llvmpipe: content larger than the pane, scrolled, shows only inside the
// pane's box, its coloured blocks and text fields cut at the edges; a pane moved by the pad's
// cursor shows its indicators and its two scroll-bar sliders at the scroll position.
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/ScrollingFocusManager.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UITouch.h"

namespace {

class ScrollPaneGl : public uipicture::UIPictureTest { };

// Content of 480 x 320 units (two units a pixel): four coloured quarters and a caption across the middle.
DisplayObject* makeQuarteredContent()
{
    auto* content = new DisplayObject();
    content->width = 480.0f;
    content->height = 320.0f;
    struct Block {
        std::int32_t rgb;
        float x;
        float y;
    };
    for (const Block& b : { Block { 0xD03020, 0.0f, 0.0f }, Block { 0x30B040, 240.0f, 0.0f },
             Block { 0x3060E0, 0.0f, 160.0f }, Block { 0xE0C020, 240.0f, 160.0f } }) {
        auto* fill = new Fill(b.rgb, 240.0f, 160.0f, 1.0f, 0.0f, 0.0f);
        fill->setPosition(b.x, b.y, 0.0f);
        content->addChild(fill);
    }
    auto* caption = new TextField("Arial.ttf", 28);
    caption->setWidth(480.0f);
    caption->setTextColor(0xFFFFFF);
    caption->setText("Krellmark War clipped");
    caption->setPosition(80.0f, 144.0f, 0.0f);
    content->addChild(caption);
    return content;
}

TEST_P(ScrollPaneGl, ScrolledContentShowsOnlyInsideThePaneBox)
{
    DisplayObject& top = root(480.0f);
    auto* pane = new ScrollPane(240.0f, 160.0f);
    pane->showsIndicators = false;
    pane->setPosition(120.0f, 80.0f, 0.0f);
    pane->setContent(makeQuarteredContent());
    top.addChild(pane);
    pane->scrollTo(-1, 120.0f, 80.0f, 0.0f, 0.0f);
    pane->updateClipRect();
    step(1);
    expectPicture("ui_scroll_pane_clipped");
}

// A grey bar of the orientation, `length` long and 8 across, its labels clear.
Slider* makeBar(std::int32_t orientation, float length)
{
    auto* bar = new Slider(0.0, 1.0, 0.0);
    bar->setOrientation(orientation);
    const bool across = orientation == Slider::horizontal;
    const float w = across ? length : 8.0f;
    const float h = across ? 8.0f : length;
    bar->setChildColorAlpha(SliderChild::track, 0x909090, 1.0f, w, h);
    bar->track()->setWidth(w);
    bar->track()->setHeight(h);
    bar->updateLayout();
    for (const std::int32_t id : { SliderChild::minimumLabel, SliderChild::maximumLabel, SliderChild::valueLabel })
        bar->label(id)->setAlpha(0.0f);
    return bar;
}

TEST_P(ScrollPaneGl, APaneMovedByThePadCursorShowsItsIndicatorsAndItsBarsAtTheScrollPosition)
{
    DisplayObject& top = root(480.0f);
    auto* pane = new ScrollPane(240.0f, 160.0f);
    pane->setPosition(120.0f, 80.0f, 0.0f);
    pane->setContent(makeQuarteredContent());
    top.addChild(pane);
    // Bars below and to the right of the view: a quarter across, three quarters down.
    pane->setHorizontalScrollBar(makeBar(Slider::horizontal, 240.0f), 0.0f, -30.0f);
    pane->setVerticalScrollBar(makeBar(Slider::vertical, 160.0f), 262.0f, 0.0f);
    // The pad's cursor moving the pane on flashes both indicators in.
    pane->scrollTo(-1, 50.0f, 100.0f, 0.0f, 0.0f);
    pane->getFocusManager().moveFocus(10.0f, 20.0f, false);
    frames(1);
    ASSERT_FLOAT_EQ(pane->getScrollX(), 60.0f);
    ASSERT_DOUBLE_EQ(pane->getHorizontalScrollBar()->getValue(), 60.0);
    ASSERT_DOUBLE_EQ(pane->getVerticalScrollBar()->getValue(), 120.0);
    ASSERT_FLOAT_EQ(pane->getVerticalIndicator()->alpha, ScrollPane::indicatorShownAlpha);
    expectPicture("ui_scroll_pane_bars");
}

INSTANTIATE_TEST_SUITE_P(Contexts, ScrollPaneGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
