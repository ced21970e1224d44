// The ability button: its slot look, the icon or the required level, the rebuild for a new hero
// or level, and the dimming while the hero cannot use the ability.
#include "engine/ui/AbilityButton.h"

#include "GameButtonTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelBox.h"

namespace {

// Checks an ability button against a fake commander, hero and ability whose plain values the tests
// change directly. setAbility() builds the indicator, a Sprite for a usable level or a TextField
// naming the required one, and records the hero's serial and level. updateAbilityState() compares
// the hero with that record, rebuilds the indicator when either value differs, and otherwise only
// adjusts the alpha. The tests call it by hand after changing a fake, because assigning to a
// fake's field notifies nobody.
class AbilityButtonTest : public GameButtonTest {
protected:
    void SetUp() override
    {
        GameButtonTest::SetUp();
        // The commander is in place before the button is constructed, so the button never runs
        // without one unless a test takes it away.
        useCommander(&commander);
        button = new AbilityButton();
        root->addChild(button);
    }
    // Dimming is set on the background and on the indicator separately, so the tests check this
    // value beside the indicator's own alpha.
    float backgroundAlpha() const { return button->getBackground()->alpha; }
    FakeCommander commander;
    FakeAbility ability;
    AbilityButton* button = nullptr;
};

TEST_F(AbilityButtonTest, TheButtonStandsOnTheSlotWithItsTooltipToTheLeft)
{
    EXPECT_EQ(button->getClassName(), "AbilityButton");
    EXPECT_TRUE(button->passTouchEnded);
    EXPECT_FALSE(button->animatesBackgroundFrames);
    EXPECT_FLOAT_EQ(button->keyHintOffsetX, -3.0f);
    EXPECT_FLOAT_EQ(button->keyHintOffsetY, 0.0f);
    EXPECT_EQ(button->getBackground()->getImageName(), "ui_controls_slot_bg");
    EXPECT_FLOAT_EQ(button->width, 40.0f);
    EXPECT_FLOAT_EQ(button->tooltipDelay, 0.25f);
    EXPECT_EQ(button->tooltipAlignH, 2);
    EXPECT_EQ(button->tooltipAlignV, 6);
    EXPECT_FLOAT_EQ(button->tooltipOffsetX, -16.0f);
    EXPECT_FLOAT_EQ(button->tooltipOffsetY, 0.0f);
    // -1 marks that no hero has been seen; the first hero's serial and level of 1 therefore count
    // as new.
    EXPECT_EQ(button->getSeenHeroSerial(), -1);
    EXPECT_EQ(button->getSeenHeroLevel(), -1);
    EXPECT_EQ(button->getIndicator(), nullptr);
}

TEST_F(AbilityButtonTest, AReadyAbilityShowsItsIconCentredAndItsTooltip)
{
    ability.offsetX = 2.0f;
    ability.offsetY = -1.0f;
    button->setAbility(&ability);
    // The cast also tells the kind of indicator: it gives null both when there is none and when
    // the button shows the level text instead of an icon.
    auto* icon = dynamic_cast<Sprite*>(button->getIndicator());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), button);
    EXPECT_EQ(icon->getImageName(), "ability_icon");
    EXPECT_FLOAT_EQ(icon->pivot.x, 12.0f);
    EXPECT_FLOAT_EQ(icon->pivot.y, 12.0f);
    // The middle of the 40 wide slot plus the ability's own offset: 20 + 2 = 22 across and 20 - 1
    // = 19 along y. The pivot of 12 makes this the position of the icon's centre.
    EXPECT_FLOAT_EQ(icon->x, 22.0f);
    EXPECT_FLOAT_EQ(icon->y, 19.0f);
    EXPECT_FLOAT_EQ(icon->alpha, 1.0f);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 1.0f);
    ASSERT_TRUE(button->hasTooltip());
    LabelBox* box = button->tooltip.get();
    EXPECT_EQ(box->getLabelText(), "Rally - Cheers the troops");
    EXPECT_FLOAT_EQ(box->label()->width, 160.0f);
    EXPECT_FLOAT_EQ(box->paddingLeft, 8.0f);
    EXPECT_FLOAT_EQ(box->paddingBottom, 5.0f);
    EXPECT_EQ(button->getSeenHeroSerial(), 1);
    EXPECT_EQ(button->getSeenHeroLevel(), 1);
}

TEST_F(AbilityButtonTest, AnAbilityAboveTheHeroLevelShowsTheLevelDimmed)
{
    ability.levelValue = 5;
    // The fakes hold the hero's level in two places, on the commander and on the unit. Both are
    // set to 3, so they agree on a level below the required 5.
    commander.heroLevelValue = 3;
    commander.heroUnit.levelValue = 3;
    button->setAbility(&ability);
    auto* label = dynamic_cast<TextField*>(button->getIndicator());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "L.5");
    EXPECT_FLOAT_EQ(label->width, 40.0f);
    EXPECT_FLOAT_EQ(label->x, 1.0f);
    // The text height is measured, not assumed, so the check does not depend on the font's
    // metrics. A text 12 high would stand at (40 - 12) / 2 + 4 = 18.
    EXPECT_FLOAT_EQ(label->y, (40.0f - label->getTextHeight(false)) / 2.0f + 4.0f);
    EXPECT_FLOAT_EQ(label->alpha, 0.4f);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 0.4f);
}

TEST_F(AbilityButtonTest, TooFewPointsDimTheButtonUntilThePointsSuffice)
{
    ability.costValue = 30.0f;
    commander.heroUnit.points = 20.0f;
    button->setAbility(&ability);
    DisplayObject* icon = button->getIndicator();
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->alpha, 0.4f);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 0.4f);
    // Exactly the cost and no more: 30 points must pay for a cost of 30.
    commander.heroUnit.points = 30.0f;
    button->updateAbilityState();
    EXPECT_EQ(button->getIndicator(), icon) << "same hero and level: not rebuilt";
    EXPECT_FLOAT_EQ(icon->alpha, 1.0f);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 1.0f);
}

TEST_F(AbilityButtonTest, ANewHeroOrLevelRebuildsTheIndicator)
{
    button->setAbility(&ability);
    DisplayObject* first = button->getIndicator();
    button->updateAbilityState();
    EXPECT_EQ(button->getIndicator(), first);
    // Serial and level are changed one after the other, so each is shown to cause a rebuild
    // without the other.
    commander.heroUnit.serial = 2;
    button->updateAbilityState();
    DisplayObject* second = button->getIndicator();
    EXPECT_NE(second, first) << "a respawned hero at the same level";
    EXPECT_EQ(button->getSeenHeroSerial(), 2);
    // Only the unit's level changes here, not the commander's heroLevelValue, so the level the
    // button remembers is the unit's.
    commander.heroUnit.levelValue = 2;
    button->updateAbilityState();
    EXPECT_NE(button->getIndicator(), second);
    EXPECT_EQ(button->getSeenHeroLevel(), 2);
}

TEST_F(AbilityButtonTest, NoAbilityRemovesTooltipAndIndicatorAndDims)
{
    button->setAbility(&ability);
    ASSERT_NE(button->getIndicator(), nullptr);
    // Null is a valid argument that empties the slot; the background stays and is dimmed.
    button->setAbility(nullptr);
    EXPECT_FALSE(button->hasTooltip());
    EXPECT_EQ(button->getIndicator(), nullptr);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 0.4f);
}

TEST_F(AbilityButtonTest, WithoutAHeroTheIndicatorGoesAndTheButtonDims)
{
    button->setAbility(&ability);
    ASSERT_NE(button->getIndicator(), nullptr);
    commander.hasHero = false;
    button->updateAbilityState();
    EXPECT_EQ(button->getIndicator(), nullptr);
    EXPECT_FLOAT_EQ(backgroundAlpha(), 0.4f);
    // Having no commander at all must be handled like a commander without a hero. The indicator is
    // already gone at this point, so the update also has to cope with having none to remove.
    useCommander(nullptr);
    button->updateAbilityState();
    EXPECT_EQ(button->getIndicator(), nullptr);
}

} // namespace
