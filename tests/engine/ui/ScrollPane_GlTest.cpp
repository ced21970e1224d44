// Scroll panes drawn on llvmpipe: content larger than the pane, scrolled, shows only inside the
// pane's box, its coloured blocks and text fields cut at the edges.
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/ScrollPane.h"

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

INSTANTIATE_TEST_SUITE_P(Contexts, ScrollPaneGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
