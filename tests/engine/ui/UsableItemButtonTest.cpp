// The usable-item button: the slot look, the uses-left label ("0", "+" or the number), the item's
// icon at the centre and its name and description as tooltip.
#include "engine/ui/UsableItemButton.h"

#include "GameButtonTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelBox.h"

namespace {

class UsableItemButtonTest : public GameButtonTest {
protected:
    UsableItemButton* make(const UIBuildable* shown)
    {
        auto* made = new UsableItemButton(shown);
        root->addChild(made);
        return made;
    }
    FakeBuildable item;
};

TEST_F(UsableItemButtonTest, AnItemButtonStandsOnTheSlotWithItsTooltipSettings)
{
    UsableItemButton* button = make(nullptr);
    EXPECT_EQ(button->getClassName(), "UsableItemButton");
    EXPECT_TRUE(button->passTouchEnded);
    EXPECT_FALSE(button->animatesBackgroundFrames);
    EXPECT_FLOAT_EQ(button->keyHintOffsetX, -3.0f);
    EXPECT_FLOAT_EQ(button->keyHintOffsetY, 0.0f);
    EXPECT_EQ(button->getBackground()->getImageName(), "ui_controls_slot_bg");
    EXPECT_FLOAT_EQ(button->width, 40.0f) << "the slot's own size";
    EXPECT_FLOAT_EQ(button->height, 40.0f);
    EXPECT_FLOAT_EQ(button->tooltipDelay, 0.25f);
    EXPECT_EQ(button->tooltipAlignH, 6);
    EXPECT_FLOAT_EQ(button->tooltipOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(button->tooltipOffsetY, 10.0f);
    TextField* count = button->getCountLabel();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getParent(), button);
    EXPECT_FLOAT_EQ(count->width, 38.0f);
    EXPECT_EQ(count->alignment, 3) << "right-aligned";
    EXPECT_FLOAT_EQ(count->x, 0.0f);
    EXPECT_FLOAT_EQ(count->y, 0.0f);
}

TEST_F(UsableItemButtonTest, OnAPointerDeviceTheCountMovesRightAndAlignsLeft)
{
    buttonServices().deviceClass = ButtonServices::pointerDeviceClass;
    TextField* count = make(nullptr)->getCountLabel();
    EXPECT_FLOAT_EQ(count->x, 5.0f);
    EXPECT_EQ(count->alignment, 2);
}

TEST_F(UsableItemButtonTest, TheCountShowsTheUsesLeftOrAPlusForUnlimitedUses)
{
    struct Case {
        float uses;
        const char* shown;
    };
    for (const Case& c : { Case { 3.0f, "3" }, Case { 0.0f, "0" }, Case { -1.0f, "+" }, Case { 12.0f, "12" } }) {
        item.usable.uses = c.uses;
        UsableItemButton* button = make(&item);
        EXPECT_EQ(button->getCountLabel()->getText(), c.shown) << "uses " << c.uses;
        button->destroy(false);
    }
}

TEST_F(UsableItemButtonTest, UpdatingTheCountFollowsAUse)
{
    item.usable.uses = 3.0f;
    UsableItemButton* button = make(&item);
    EXPECT_EQ(button->getCountLabel()->getText(), "3");
    item.usable.uses = 2.0f;
    EXPECT_EQ(button->getCountLabel()->getText(), "3") << "until told";
    button->updateCount();
    EXPECT_EQ(button->getCountLabel()->getText(), "2");
}

TEST_F(UsableItemButtonTest, AButtonWithoutAnItemShowsZeroAndNoIconOrTooltip)
{
    UsableItemButton* button = make(nullptr);
    EXPECT_EQ(button->getCountLabel()->getText(), "0");
    EXPECT_EQ(button->getItemIcon(), nullptr);
    EXPECT_FALSE(button->hasTooltip());
}

TEST_F(UsableItemButtonTest, TheItemShowsItsIconCentredAndItsNameAndDescriptionAsTooltip)
{
    item.icon = "icon_20x16";
    item.nameText = "Heal";
    item.descriptionText = "Restores health";
    UsableItemButton* button = make(&item);
    Sprite* icon = button->getItemIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), button);
    EXPECT_FLOAT_EQ(icon->width, 20.0f) << "its natural size";
    EXPECT_FLOAT_EQ(icon->height, 16.0f);
    EXPECT_FLOAT_EQ(icon->x - icon->pivot.x, 10.0f) << "centred on x 20";
    EXPECT_FLOAT_EQ(icon->y - icon->pivot.y, 12.0f) << "centred on y 20";
    ASSERT_TRUE(button->hasTooltip());
    LabelBox* box = button->tooltip.get();
    EXPECT_EQ(box->getLabelText(), "Heal - Restores health");
    EXPECT_FLOAT_EQ(box->label()->width, 160.0f);
    EXPECT_FLOAT_EQ(box->paddingLeft, 8.0f);
    EXPECT_FLOAT_EQ(box->paddingRight, 8.0f);
    EXPECT_FLOAT_EQ(box->paddingTop, 5.0f);
    EXPECT_FLOAT_EQ(box->paddingBottom, 5.0f);
    EXPECT_FLOAT_EQ(box->labelOffsetX, 1.0f);
    EXPECT_FLOAT_EQ(box->labelOffsetY, 1.0f);
}

} // namespace
