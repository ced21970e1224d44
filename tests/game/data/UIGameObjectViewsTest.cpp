// The game's objects seen by the in-match buttons: a buildable's fields, its usable state and its
// weapon as the linked usable, a hero ability's level and cost, and the all-unlocked flag.
#include "game/data/UIGameObjectViews.h"

#include "GameDataTestSupport.h"
#include "game/data/GameWeapon.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The hooks and the unrestricted flag are process-wide. They are put back in TearDown, which also
// runs when an ASSERT ends a test early, so a failure cannot change the next test.
class UIGameObjectViewsTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetUIGameHooksForTests();
    }
    void TearDown() override
    {
        resetUIGameHooksForTests();
        setUnrestrictedBuild(false);
        GameDataTest::TearDown();
    }
};

TEST_F(UIGameObjectViewsTest, ABuildableViewReadsTheEntrysFields)
{
    BuildableObject entry(12);
    entry.name = "Turret";
    entry.description = "Shoots";
    entry.kind = BUILDABLE_BLOCK;
    entry.requiredLevel = 4;
    entry.icon = "ui_icon_turret";
    entry.textureIndex = 7;
    entry.iconOffsetX = 1.5f;
    entry.iconOffsetY = -2.0f;
    entry.enabled = false;
    // Some accessors have other names than the fields behind them: level() gives requiredLevel and
    // blockType() gives textureIndex.
    const BuildableView view(entry);
    EXPECT_EQ(view.name(), "Turret");
    EXPECT_EQ(view.description(), "Shoots");
    EXPECT_EQ(view.kind(), BUILDABLE_BLOCK);
    EXPECT_EQ(view.level(), 4);
    EXPECT_EQ(view.iconName(), "ui_icon_turret");
    EXPECT_EQ(view.blockType(), 7);
    EXPECT_FLOAT_EQ(view.iconOffsetX(), 1.5f);
    EXPECT_FLOAT_EQ(view.iconOffsetY(), -2.0f);
    EXPECT_FALSE(view.isEnabled());
    EXPECT_EQ(view.linkedUsable(), nullptr);
}

TEST_F(UIGameObjectViewsTest, TheUsableStateIsReadLive)
{
    BuildableObject entry(3);
    entry.maxUses = 5.0f;
    entry.groupSize = 2.0f;
    entry.coolDownDuration = 4.0f;
    entry.setUses(5, true);
    // The view is built once, before the entry is used, and must report later changes. It reads
    // through to the entry, which therefore has to outlive it.
    const BuildableView view(entry);
    EXPECT_FLOAT_EQ(view.currentUses(), 5.0f);
    EXPECT_EQ(view.usesLeft(), 5);
    EXPECT_FLOAT_EQ(view.groupUses(), 2.0f);
    EXPECT_FLOAT_EQ(view.maxUses(), 5.0f);
    EXPECT_FLOAT_EQ(view.groupSize(), 2.0f);
    EXPECT_FLOAT_EQ(view.coolDownDuration(), 4.0f);
    EXPECT_FALSE(view.isCoolingDown());
    // One use takes the 5 uses to 4 and the group of 2 to 1, and starts the cool-down. Progress
    // counts up from 0, so 0 here means just begun, not finished.
    ASSERT_TRUE(entry.use());
    EXPECT_EQ(view.usesLeft(), 4);
    EXPECT_FLOAT_EQ(view.groupUses(), 1.0f);
    EXPECT_TRUE(view.isCoolingDown());
    EXPECT_FLOAT_EQ(view.coolDownProgress(), 0.0f) << "elapsed over duration, just started";
    entry.skipCoolDown();
    EXPECT_FALSE(view.isCoolingDown());
}

TEST_F(UIGameObjectViewsTest, TheWeaponIsTheLinkedUsableWhileTheEntryHasOne)
{
    BuildableObject entry(3);
    const BuildableView view(entry);
    ASSERT_EQ(view.linkedUsable(), nullptr);
    GameWeapon weapon;
    weapon.groupSize = 6.0f;
    // Assigned after the view was built, so the view has to ask the entry at each call. The
    // weapon's own group size of 6 must show, not the entry's.
    entry.weapon = &weapon;
    const UIUsable* linked = view.linkedUsable();
    ASSERT_NE(linked, nullptr);
    EXPECT_FLOAT_EQ(linked->groupSize(), 6.0f);
    entry.weapon = nullptr;
    EXPECT_EQ(view.linkedUsable(), nullptr);
}

// A button may keep its view after the hero and its abilities are gone: the view holds what it
// shows (read here after the ability is freed, which the sanitizers check).
TEST_F(UIGameObjectViewsTest, AnAbilityCostsItsCoolDownValueAndItsViewOutlivesIt)
{
    auto ability = std::make_unique<HeroAbilityObject>(2);
    ability->name = "Rally";
    ability->requiredLevel = 3;
    ability->coolDownDuration = 25.0f;
    ability->icon = "ui_icon_banner";
    const HeroAbilityView view(*ability);
    EXPECT_TRUE(view.shows(*ability));
    // Differs from the first ability only in its cool-down, 30 against 25. As the cool-down is the
    // cost shown, shows() must return false, which tells a button that its view is out of date.
    HeroAbilityObject other(2);
    other.name = "Rally";
    other.requiredLevel = 3;
    other.coolDownDuration = 30.0f;
    other.icon = "ui_icon_banner";
    EXPECT_FALSE(view.shows(other)) << "another cost";
    ability.reset();
    EXPECT_EQ(view.name(), "Rally");
    EXPECT_EQ(view.level(), 3);
    EXPECT_FLOAT_EQ(view.cost(), 25.0f);
    EXPECT_EQ(view.iconName(), "ui_icon_banner");
}

TEST_F(UIGameObjectViewsTest, TheButtonsReadTheEverythingUnlockedFlagOnceInstalled)
{
    // Setting the flag alone has no effect on the buttons until the hooks are installed. After
    // that it is read at each call, so clearing it shows at once without installing again.
    setUnrestrictedBuild(true);
    EXPECT_FALSE(uiAllUnlocked()) << "nothing installed";
    installUIGameHooks();
    EXPECT_TRUE(uiAllUnlocked());
    setUnrestrictedBuild(false);
    EXPECT_FALSE(uiAllUnlocked());
    // Even with the hooks installed there may be no commander, so callers have to expect null.
    EXPECT_EQ(uiLocalCommander(), nullptr);
}

} // namespace
