// The hero panel and abilities: the weapon toggle's start state and its record, the campaign's
// item buttons and their record, the ability records and targeting, and the ability bar.
#include "tests/game/hud/ControlsFixture.h"

#include "engine/display/Sprite.h"
#include "engine/ui/AbilityButton.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/UsableItemButton.h"
#include "game/hud/TargetingWindow.h"

namespace {

// Feeds the controls a made-up hero, items and weapons through the fixture's game hooks, presses
// the buttons and reads back the records queued for the lockstep turns. Weapons and items are set
// before build(), which shapes the toggle and the item buttons from them. The hero is asked for
// again in each update(), so changing it between updates plays out death, respawn and level gains.
// A press that is refused shows as an empty queue.
class ControlsHeroPanelTest : public ControlsFixture {
protected:
    static void click(Button* button) { button->dispatchButtonEvent(ButtonEventType::click, nullptr); }
};

// The last four fields are the state expected right after build(), before anything is pressed.
struct WeaponCase {
    HudHeroWeapons weapons;
    bool selected;
    bool enabled;
    float alpha;
    const char* icon;
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface.
class ControlsWeaponTest : public ControlsHeroPanelTest, public testing::WithParamInterface<WeaponCase> { };

TEST_P(ControlsWeaponTest, TheWeaponToggleStartsFromTheFirstHeroTypesWeapons)
{
    weapons = GetParam().weapons;
    Controls& layer = build();
    EXPECT_EQ(layer.heroWeaponToggle->isSelected(), GetParam().selected);
    EXPECT_EQ(layer.heroWeaponToggle->isEnabled(), GetParam().enabled);
    EXPECT_FLOAT_EQ(layer.heroWeaponToggle->alpha, GetParam().alpha);
    // The icon is found by its child name; a missing child or one of another type gives null and
    // ends the test.
    auto* icon = dynamic_cast<Sprite*>(layer.heroWeaponToggle->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageName(), GetParam().icon);
}

// With the first weapon flag off, the toggle is invisible and disabled. With the second off, it is
// dimmed to 0.4 and stuck on the sword, although the third flag is off too. With both on, the
// third flag picks the starting side.
INSTANTIATE_TEST_SUITE_P(HeroTypes, ControlsWeaponTest,
    testing::Values(WeaponCase { { false, true, true }, false, false, 0.0f, "ui_icon_gun" },
        WeaponCase { { true, false, false }, true, false, 0.4f, "ui_icon_sword" },
        WeaponCase { { true, true, true }, true, true, 1.0f, "ui_icon_sword" },
        WeaponCase { { true, true, false }, false, true, 1.0f, "ui_icon_gun" }));

TEST_F(ControlsHeroPanelTest, TogglingTheWeaponQueuesAForcedCommanderRecord)
{
    weapons = { true, true, true };
    // Action 11 must be among the commander's offers, or toggling queues nothing, as the next test
    // shows.
    offers = { 11 };
    Controls& layer = build();
    // A full turn window refuses records that are not forced.
    lockstepState().latestTurn = lockstepState().executingTurn + lockstepState().turnWindow;
    // The toggle starts selected, with the sword. The first press deselects it and sends 1, the
    // second selects it again and sends 2, which brings the sword icon back.
    layer.heroWeaponToggle->toggle();
    layer.heroWeaponToggle->toggle();
    const std::vector<ActionRecord> records = queued();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].actionType, 11);
    EXPECT_EQ(records[0].subjectKind, ActionKind::player);
    EXPECT_FLOAT_EQ(records[0].params[0], 1.0f);
    EXPECT_FLOAT_EQ(records[1].params[0], 2.0f);
    auto* icon = dynamic_cast<Sprite*>(layer.heroWeaponToggle->getChildByName("icon"));
    EXPECT_EQ(icon->getImageName(), "ui_icon_sword");
}

TEST_F(ControlsHeroPanelTest, NoWeaponRecordWhenTheCommanderDoesNotOfferIt)
{
    // Two conditions are tried one at a time: first a commander without the offer, then the offer
    // without a commander. Either one missing must keep the queue empty.
    weapons = { true, true, true };
    Controls& layer = build();
    layer.heroWeaponToggle->toggle();
    commander = false;
    offers = { 11 };
    layer.heroWeaponToggle->toggle();
    EXPECT_TRUE(queued().empty());
}

TEST_F(ControlsHeroPanelTest, OnlyTheCampaignHasItemButtonsForUsableUnlockedItems)
{
    // An amount of 0 removes the item, while -1 does not. The Bomb gets a button even though its
    // last flag is off; that flag matters only on a click, as the next test shows.
    items = { { 7, "Potion", false, true, 2, true, nullptr }, { 8, "Spent", false, true, 0, true, nullptr },
        { 9, "Locked", false, false, 3, true, nullptr }, { 10, "Editor", true, true, 3, true, nullptr },
        { 11, "Bomb", false, true, -1, false, nullptr } };
    for (const std::int32_t type : { GAME_TYPE_CAMPAIGN, 1, GAME_TYPE_SANDBOX, GAME_TYPE_EDITOR }) {
        gameState().gameType = type;
        Controls& layer = build();
        if (type == GAME_TYPE_CAMPAIGN) {
            ASSERT_EQ(layer.itemButtons.size(), 2u);
            EXPECT_EQ(layer.itemButtons[0]->getName(), "Potion");
            EXPECT_EQ(layer.itemButtons[1]->getName(), "Bomb");
        } else {
            EXPECT_TRUE(layer.itemButtons.empty()) << type;
            EXPECT_FLOAT_EQ(layer.itemList->alpha, 0.0f) << type;
        }
        // build() makes the new layer before it assigns it over the old one, so without this reset
        // two layers would exist at once.
        controls.reset();
    }
}

TEST_F(ControlsHeroPanelTest, AnItemButtonQueuesItsItemOnlyWhileItCanBeUsed)
{
    items = { { 7, "Potion", false, true, 2, true, nullptr }, { 11, "Bomb", false, true, -1, false, nullptr } };
    offers = { 13 };
    Controls& layer = build();
    // The unusable item is clicked first, so the single record counted later can only come from
    // the Potion. That record carries the item's id, 7, as its parameter.
    click(layer.itemButtons[1]);
    EXPECT_TRUE(queued().empty());
    click(layer.itemButtons[0]);
    const std::vector<ActionRecord> records = queued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, 13);
    EXPECT_FLOAT_EQ(records[0].params[0], 7.0f);
}

// At most one of queuedRecord and targeting is true in a row; both false means that the press is
// refused.
struct AbilityCase {
    const char* what;
    float points;
    float cost;
    std::int32_t targetMode;
    bool dead;
    std::int32_t heroLevel;
    bool queuedRecord;
    bool targeting;
};

class ControlsAbilityTest : public ControlsHeroPanelTest, public testing::WithParamInterface<AbilityCase> {
protected:
    static constexpr float abilityRange = 1500.0f;
};

TEST_P(ControlsAbilityTest, AnAbilityQueuesTheHerosRecordOrOpensTargeting)
{
    const AbilityCase& row = GetParam();
    giveHero(row.points, row.cost, row.targetMode);
    hero->dead = row.dead;
    hero->level = row.heroLevel;
    // Slot 1 asks for level 2, so the row with hero level 1 falls short while the level 3 rows
    // pass.
    hero->abilities[1].requiredLevel = 2;
    hero->abilities[1].range = abilityRange;
    Controls& layer = build();
    // The first frame gives the buttons the hero's abilities (a dead hero gives none).
    hero->dead = false;
    layer.update();
    hero->dead = row.dead;
    click(layer.abilityButtons[1]);
    const std::vector<ActionRecord> records = queued();
    EXPECT_EQ(records.size(), row.queuedRecord ? 1u : 0u) << row.what;
    if (row.queuedRecord && !records.empty()) {
        // Slot 1 maps to the second of the hero's offered actions, 35, 36, 37. The record names
        // the hero itself, id 41, as its subject.
        EXPECT_EQ(records[0].actionType, 36);
        EXPECT_EQ(records[0].subjectKind, ActionKind::unit);
        EXPECT_EQ(records[0].subjectId, 41);
    }
    const GameAction* targeted = layer.targetingWindow->getAction();
    // The window may hold no action, so null is ruled out before the type is compared.
    EXPECT_EQ(targeted != nullptr && targeted->actionType == 36, row.targeting) << row.what;
    if (row.targeting && targeted != nullptr) {
        EXPECT_FALSE(layer.targetingWindow->checkRange);
        EXPECT_EQ(targeted->subjectId, 41);
        EXPECT_FLOAT_EQ(targeted->range, abilityRange) << "the outline shows the ability's reach";
    }
}

// Points equal to the cost are enough, 4 for 4, and 3 are not. Target mode -1 queues at once,
// while 2 opens the targeting window and queues nothing yet.
INSTANTIATE_TEST_SUITE_P(Abilities, ControlsAbilityTest,
    testing::Values(AbilityCase { "cost equals points", 4.0f, 4.0f, -1, false, 3, true, false },
        AbilityCase { "one point short", 3.0f, 4.0f, -1, false, 3, false, false },
        AbilityCase { "targeted", 4.0f, 4.0f, 2, false, 3, false, true },
        AbilityCase { "dead hero", 4.0f, 4.0f, -1, true, 3, false, false },
        AbilityCase { "level too low", 4.0f, 4.0f, -1, false, 1, false, false }));

TEST_F(ControlsHeroPanelTest, TheBarDrainsWhileTheHeroIsDeadAndTheMarksComeBackWithIt)
{
    giveHero(5.0f, 2.0f, -1);
    Controls& layer = build();
    // The bar moves towards its value over several updates; 5 points of 10 settle at half height.
    for (int i = 0; i < 60; ++i)
        layer.update();
    EXPECT_NEAR(layer.energyBar->scaleY, 0.5f, 0.01f);
    EXPECT_EQ(layer.shownHeroId, 41);
    // Three abilities give four children: the mark of ability i is child i + 1.
    ASSERT_EQ(layer.energyMarks->getNumChildren(), 4);
    EXPECT_EQ(layer.abilityButtons[0]->getAbility(), &abilities[0]);

    hero->dead = true;
    float previous = layer.energyBar->scaleY;
    // The bar may only sink or stand still on the way down. The dead hero's id, marks and button
    // abilities must be gone by the end as well.
    for (int i = 0; i < 80; ++i) {
        layer.update();
        EXPECT_LE(layer.energyBar->scaleY, previous);
        previous = layer.energyBar->scaleY;
    }
    EXPECT_FLOAT_EQ(layer.energyBar->scaleY, 0.0f);
    EXPECT_EQ(layer.shownHeroId, -1);
    EXPECT_EQ(layer.energyMarks->getNumChildren(), 0);
    for (AbilityButton* button : layer.abilityButtons)
        EXPECT_EQ(button->getAbility(), nullptr);

    hero->dead = false;
    // The returning hero has a new id, and a single update is enough to show it and rebuild the
    // marks.
    hero->id = 42;
    layer.update();
    EXPECT_EQ(layer.shownHeroId, 42);
    EXPECT_EQ(layer.energyMarks->getNumChildren(), 4);
}

TEST_F(ControlsHeroPanelTest, AMarkShowsOnlyOnceTheHeroReachesTheAbilitysLevel)
{
    giveHero(5.0f, 2.0f, -1);
    // The hero is level 3, so the mark of this level 4 ability exists but is transparent, while a
    // mark already earned shows at 0.75.
    hero->abilities[2].requiredLevel = 4;
    Controls& layer = build();
    layer.update();
    EXPECT_FLOAT_EQ(layer.energyMarks->getChildAt(3)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(layer.energyMarks->getChildAt(1)->alpha, 0.75f);
    // Reaching the required level exactly is enough. The hero's id does not change, so the mark
    // has to follow the level without a new hero arriving.
    hero->level = 4;
    layer.update();
    EXPECT_FLOAT_EQ(layer.energyMarks->getChildAt(3)->alpha, 0.75f);
}

} // namespace
