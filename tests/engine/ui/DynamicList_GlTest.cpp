// A dynamic list drawn on llvmpipe: a grid of three columns of recycled rows, scrolled so that
// its top line is cut by the list's box, with two selected entries in the selected colour and
// each row's label from its entry.
#include "UIPictureTest.h"
#include "UITouch.h"
#include "engine/core/Object.h"
#include "engine/ui/DynamicList.h"
#include "engine/ui/DynamicListRow.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class DynamicListGl : public uipicture::UIPictureTest {
protected:
    void TearDown() override
    {
        uipicture::UIPictureTest::TearDown();
        entries.clear();
    }
    std::vector<std::unique_ptr<Object>> entries;
};

TEST_P(DynamicListGl, AScrolledGridShowsItsRowsInsideTheListBox)
{
    DynamicList::resetSelectionStampsForTests();
    DisplayObject& top = root(240.0f);
    auto model = std::make_unique<DynamicListRow>();
    model->setSize(70.0f, 30.0f);
    model->onColor = 0xE08020;
    model->setBackgroundColor(0x3060C0);
    auto* list = new DynamicList(std::move(model), false, 230.0f, 110.0f);
    list->cols = 3;
    list->spacing = 6.0f;
    list->margin = 4.0f;
    list->showsIndicators = false;
    list->setPosition(5.0f, 25.0f, 0.0f);
    top.addChild(list);
    std::vector<Object*> shown;
    for (int i = 0; i < 14; ++i) {
        entries.push_back(std::make_unique<Object>());
        entries.back()->addStringProperty("name", "Unit " + std::to_string(i + 1));
        shown.push_back(entries.back().get());
    }
    list->setEntries(shown);
    list->markEntrySelected(shown[1]);
    list->markEntrySelected(shown[5]);
    list->scrollTo(-1, 0.0f, 20.0f, 0.0f, 0.0f);
    frames(1);
    step(1);
    expectPicture("ui_dynamic_list_grid");
}

INSTANTIATE_TEST_SUITE_P(Contexts, DynamicListGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
