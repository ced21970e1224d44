// The menu page base: its buttons carry their ids, report clicks to the page, and the page
// arranges its button column when shown.
#include "game/menus/MenuSubLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/display/UIBounds.h"
#include "engine/ui/Layout.h"
#include "game/menus/MainMenu.h"
#include "tests/engine/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HearingPage : public MenuSubLayer {
public:
    void onMenuButton(Event* event) override { heard.push_back(event != nullptr ? event->data : nullptr); }
    std::vector<void*> heard;
};

class MenuSubLayerTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        screen(480.0f, 320.0f);
        fakeImage(MenuSubLayer::buttonImage, 300.0f, 40.0f);
    }
};

TEST_F(MenuSubLayerTest, MenuButtonsKeepTheirIdsAndReportTheirClicksToThePage)
{
    HearingPage page;
    LabelButton* play = page.createMenuButton("Play", -1);
    LabelButton* back = page.createMenuButton("Back", 7);
    page.getButtonLayout()->addChild(play);
    page.getButtonLayout()->addChild(back);
    EXPECT_EQ(play->buttonId, -1);
    EXPECT_EQ(back->buttonId, 7);
    EXPECT_EQ(play->getLabelText(), "Play");
    ButtonEvent click(ButtonEventType::click, back);
    back->dispatchEvent(&click);
    // A press alone must not reach the page: the list still holds one entry afterwards.
    ButtonEvent press(ButtonEventType::press, play);
    play->dispatchEvent(&press);
    ASSERT_EQ(page.heard.size(), 1u);
    EXPECT_EQ(page.heard[0], static_cast<void*>(back));
}

TEST_F(MenuSubLayerTest, ShowingThePageStacksItsButtonsInAColumn)
{
    HearingPage page;
    Layout* layout = page.getButtonLayout();
    // With automatic arranging off, the positions checked below can come from onShow alone.
    layout->autoArrange = false;
    LabelButton* first = page.createMenuButton("One", 0);
    LabelButton* second = page.createMenuButton("Two", 1);
    layout->addChild(first);
    layout->addChild(second);
    page.onShow();
    EXPECT_EQ(layout->getArrangedCount(), 2);
    EXPECT_FLOAT_EQ(first->x, second->x);
    // The first button on top (y runs up).
    EXPECT_FLOAT_EQ(first->y - second->y, MenuSubLayer::buttonHeight + MenuSubLayer::layoutSpacing);
}

TEST_F(MenuSubLayerTest, APageCoversTheMenuItShowsOnAtItsOriginUnscaled)
{
    // Usable bounds with an inset and a scale of their own, which the menu already applies.
    screen(480.0f, 320.0f, 0.1f, 0.0f, 0.05f, 0.0f);
    // If the page applied this scale a second time, its size or scale would differ from the menu's
    // 1024 by 768 at scale 1.
    corvane::uiBounds().scale = 2.0f;
    // Made before the page, which is never added to it and still has to find its size.
    MainMenu menu(-1);
    menu.setSize(1024.0f, 768.0f);
    HearingPage page;
    EXPECT_FLOAT_EQ(page.x, 0.0f);
    EXPECT_FLOAT_EQ(page.y, 0.0f);
    EXPECT_FLOAT_EQ(page.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(page.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(page.width, 1024.0f);
    EXPECT_FLOAT_EQ(page.height, 768.0f);
    menu.setSize(800.0f, 600.0f);
    // Called by hand, because the page is not a child of the menu and the resize does not pass
    // down to it.
    page.onScreenResized(nullptr);
    EXPECT_FLOAT_EQ(page.width, 800.0f);
    EXPECT_FLOAT_EQ(page.height, 600.0f);
}

} // namespace
