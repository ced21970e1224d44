// Lists drawn on llvmpipe: a horizontal list with its edges faded, scrolled so that the items
// at both ends stand half outside the view.
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/ui/List.h"

namespace {

class ListGl : public uipicture::UIPictureTest { };

// A coloured block 60 x 80 units with a white bar across its middle. (Text fields draw by
// their own alpha, not their parent's, so a faded item here holds none.)
DisplayObject* barredBlock(std::int32_t rgb)
{
    auto* block = new Fill(rgb, 60.0f, 80.0f, 1.0f, 0.0f, 0.0f);
    block->width = 60.0f;
    block->height = 80.0f;
    auto* bar = new Fill(0xFFFFFF, 40.0f, 10.0f, 1.0f, 0.0f, 0.0f);
    bar->setPosition(10.0f, 35.0f, 0.0f);
    block->addChild(bar);
    return block;
}

TEST_P(ListGl, AFadedListShowsItsEndItemsAtAQuarter)
{
    DisplayObject& top = root(480.0f);
    auto* list = new List(ListOrientation::horizontal, 240.0f, 80.0f);
    list->showsIndicators = false;
    list->setPosition(120.0f, 120.0f, 0.0f);
    top.addChild(list);
    const std::int32_t colours[] = { 0xD03020, 0x30B040, 0x3060E0, 0xE0C020, 0x9040C0, 0x20A0A0 };
    for (std::int32_t rgb : colours)
        list->addItem(barredBlock(rgb), false);
    list->updateLayout();
    list->enableEdgeFade(2.0f);
    // Scrolled by half an item: the first and the fifth stand half outside and get 0.25.
    list->scrollToPosition(30.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_FLOAT_EQ(list->getItemAt(0)->alpha, 0.25f);
    ASSERT_FLOAT_EQ(list->getItemAt(4)->alpha, 0.25f);
    ASSERT_FLOAT_EQ(list->getItemAt(5)->alpha, 0.0f);
    step(1);
    expectPicture("ui_list_faded");
}

INSTANTIATE_TEST_SUITE_P(Contexts, ListGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
