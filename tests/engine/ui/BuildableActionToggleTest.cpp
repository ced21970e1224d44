// The build-list toggle: the buildable's look (icon or block face, tooltip, level label, command),
// the usage bar, the callout, the tech-level lock and the list of live toggles.
#include "engine/ui/BuildableActionToggle.h"

#include "GameButtonTestSupport.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelBox.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>

namespace {

// A toggle keeps reading the fake it was given, so a test can change the fake afterwards and call
// updateAffordability to see the effect. Fakes made inside a loop end with their round, so those
// loops destroy the toggle before that.
class BuildableActionToggleTest : public GameButtonTest {
protected:
    BuildableActionToggle* make(const UIBuildable* shown)
    {
        auto* made = new BuildableActionToggle(shown);
        root->addChild(made);
        return made;
    }
    // An equipment entry with two uses per group, so that its usage bar shows.
    void grouped()
    {
        // The group starts full, 2 of 2 uses, which is a bar scale of 1; a test that lowers
        // groupUsesValue to 1 expects 1 / 2 = 0.5.
        wall.kindCode = UIBuildable::kindEquipment;
        wall.usable.groupSizeValue = 2.0f;
        wall.usable.groupUsesValue = 2.0f;
    }
    static bool listed(const BuildableActionToggle* toggle)
    {
        const auto& all = BuildableActionToggle::allToggles();
        return std::find(all.begin(), all.end(), toggle) != all.end();
    }
    FakeBuildable wall;
};

TEST_F(BuildableActionToggleTest, TheToggleIsMadeWithItsBarLabelArrowAndTooltipSettings)
{
    BuildableActionToggle* toggle = make(nullptr);
    EXPECT_EQ(toggle->getClassName(), "BuildableActionToggle");
    EXPECT_EQ(toggle->getCalloutState(), 0);
    EXPECT_FLOAT_EQ(toggle->tooltipDelay, 0.25f);
    EXPECT_EQ(toggle->tooltipAlignH, 6);
    EXPECT_EQ(toggle->tooltipAlignV, 0);
    EXPECT_FLOAT_EQ(toggle->tooltipOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(toggle->tooltipOffsetY, 10.0f);
    Fill* bar = toggle->getUsageBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->width, 2.0f);
    EXPECT_FLOAT_EQ(bar->height, 36.0f);
    // The bar stands outside the slot, from x = -4 to -2, and is centred on its height: (40 - 36)
    // / 2 = 2.
    EXPECT_FLOAT_EQ(bar->x, -4.0f);
    EXPECT_FLOAT_EQ(bar->y, 2.0f);
    EXPECT_EQ(bar->getColor(), 0xFFFFFF);
    TextField* level = toggle->getLevelLabel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getColor(), 0xCCCCCC);
    EXPECT_FLOAT_EQ(level->alpha, 0.0f);
    EXPECT_FLOAT_EQ(level->width, 40.0f);
    EXPECT_FLOAT_EQ(level->y, 20.0f);
    Sprite* arrow = toggle->getCalloutArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getImageName(), "ui_controls_callout_arrow");
    EXPECT_FLOAT_EQ(arrow->pivot.x, 8.0f) << "centred";
    EXPECT_FLOAT_EQ(arrow->pivot.y, 0.0f) << "on its bottom edge";
    EXPECT_FLOAT_EQ(arrow->x, 20.0f);
    EXPECT_FLOAT_EQ(arrow->y, 35.0f);
    EXPECT_FLOAT_EQ(arrow->alpha, 0.0f);
    EXPECT_EQ(toggle->getBuildableIcon(), nullptr);
}

TEST_F(BuildableActionToggleTest, AToggleMadeWithoutABuildableShowsTheEmptySlot)
{
    BuildableActionToggle* toggle = make(nullptr);
    // A command id of -1 stands for no command. The parts of an empty slot are transparent but
    // still there, so a buildable given later fills the same toggle.
    EXPECT_EQ(toggle->commandId, -1);
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, 0.0f);
    EXPECT_FALSE(toggle->hasTooltip());
    toggle->setBuildable(&wall);
    EXPECT_EQ(toggle->commandId, 6);
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 1.0f);
}

TEST_F(BuildableActionToggleTest, EveryLiveToggleIsListedUntilItGoes)
{
    BuildableActionToggle* first = make(nullptr);
    BuildableActionToggle* second = make(&wall);
    EXPECT_TRUE(listed(first));
    EXPECT_TRUE(listed(second));
    first->destroy(false);
    // The check follows destroy directly, without running pending deletions: the toggle has to
    // leave the list within destroy, or a walk over the list could still meet it.
    EXPECT_FALSE(listed(first));
    EXPECT_TRUE(listed(second));
    second->destroy(false);
    EXPECT_FALSE(listed(second));
}

TEST_F(BuildableActionToggleTest, TheKindGivesTheCommand)
{
    struct Case {
        std::int32_t kind;
        std::int32_t command;
    };
    // Kinds 0, 1 and 6 give command 6. The others, also 7 and -1 at the two ends of the table,
    // give the id of a toggle with no command.
    for (const Case& c : { Case { 0, 6 }, Case { 1, 6 }, Case { 2, -1 }, Case { 3, -1 }, Case { 4, -1 }, Case { 5, -1 },
             Case { 6, 6 }, Case { 7, -1 }, Case { -1, -1 } }) {
        FakeBuildable shown;
        shown.kindCode = c.kind;
        BuildableActionToggle* toggle = make(&shown);
        EXPECT_EQ(toggle->commandId, c.command) << "kind " << c.kind;
        toggle->destroy(false);
    }
}

TEST_F(BuildableActionToggleTest, ABuildableShowsItsNameTooltipAndLevel)
{
    wall.levelValue = 3;
    BuildableActionToggle* toggle = make(&wall);
    EXPECT_EQ(toggle->getName(), "Wall");
    ASSERT_TRUE(toggle->hasTooltip());
    LabelBox* box = toggle->tooltip.get();
    EXPECT_EQ(box->getLabelText(), "Wall - Blocks the way");
    EXPECT_FLOAT_EQ(box->label()->width, 160.0f);
    EXPECT_FLOAT_EQ(box->paddingLeft, 8.0f);
    EXPECT_FLOAT_EQ(box->paddingTop, 5.0f);
    EXPECT_FLOAT_EQ(box->labelOffsetX, 1.0f);
    EXPECT_FLOAT_EQ(box->labelOffsetY, 1.0f);
    // The level text is written together with the buildable and not when a lock shows it; outside
    // a lock the label is hidden by its alpha alone.
    EXPECT_EQ(toggle->getLevelLabel()->getText(), "B L.3");
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 1.0f);
}

TEST_F(BuildableActionToggleTest, AnIconStandsRoundedAtTheCentreMovedByItsOffset)
{
    // The odd width of 21 brings out the rounding: (40 - 21) / 2 is 9.5, which would otherwise put
    // the icon between whole units.
    wall.icon = "icon_21x16";
    wall.offsetX = 1.0f;
    wall.offsetY = -2.0f;
    BuildableActionToggle* toggle = make(&wall);
    Sprite* icon = toggle->getBuildableIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageName(), "icon_21x16");
    EXPECT_FLOAT_EQ(icon->width, 21.0f);
    // round((40 - 21) / 2) = 10, (40 - 16) / 2 = 12, then the offset.
    EXPECT_FLOAT_EQ(icon->x, 11.0f);
    EXPECT_FLOAT_EQ(icon->y, 10.0f);
}

TEST_F(BuildableActionToggleTest, WithoutAnIconTheBlockFaceShowsAt26By26BelowTheCentre)
{
    wall.block = 7;
    BuildableActionToggle* toggle = make(&wall);
    Sprite* face = toggle->getBuildableIcon();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getImageName(), "block_face7");
    EXPECT_FLOAT_EQ(face->width, 26.0f);
    EXPECT_FLOAT_EQ(face->height, 26.0f);
    EXPECT_FLOAT_EQ(face->x, 7.0f) << "(40 - 26) / 2";
    EXPECT_FLOAT_EQ(face->y, 6.0f) << "(40 - 26) / 2 - 1";
    EXPECT_FLOAT_EQ(face->imageSize[0], 128.0f) << "the whole 128-pixel face is shown, scaled down";
    EXPECT_FLOAT_EQ(face->imageSize[1], 128.0f);
}

// What counts is that it is the same object, not what it holds: the fake is renamed before it is
// set again, and the toggle still keeps its old name, tooltip and icon. A change inside a
// buildable is therefore not picked up by setting it once more.
TEST_F(BuildableActionToggleTest, TheSameBuildableAgainRebuildsNothing)
{
    wall.icon = "icon_20x16";
    BuildableActionToggle* toggle = make(&wall);
    Sprite* icon = toggle->getBuildableIcon();
    LabelBox* box = toggle->tooltip.get();
    wall.nameText = "Renamed";
    toggle->setBuildable(&wall);
    EXPECT_EQ(toggle->getBuildableIcon(), icon);
    EXPECT_EQ(toggle->tooltip.get(), box);
    EXPECT_EQ(box->getLabelText(), "Wall - Blocks the way");
    EXPECT_EQ(toggle->getName(), "Wall");
}

TEST_F(BuildableActionToggleTest, NoBuildableHidesTheSlotAndClearsLabelTooltipAndIcon)
{
    wall.icon = "icon_20x16";
    grouped();
    BuildableActionToggle* toggle = make(&wall);
    // The bar has to be visible first, or its zero alpha after clearing would prove nothing.
    ASSERT_FLOAT_EQ(toggle->getUsageBar()->alpha, 1.0f);
    toggle->setBuildable(nullptr);
    EXPECT_EQ(toggle->getName(), "");
    EXPECT_EQ(toggle->commandId, -1);
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, 0.0f);
    EXPECT_EQ(toggle->getLevelLabel()->getText(), "");
    EXPECT_FALSE(toggle->hasTooltip());
    EXPECT_EQ(toggle->getBuildableIcon(), nullptr);
}

// Two conditions must both hold: a kind of 3 or 5, and something to count, which is a cool-down, a
// group size, a limit of uses or a linked usable. Each of the four is tried alone. The row with
// none of them, and the rows of kinds 0 and 4 with all of them, keep the bar hidden.
TEST_F(BuildableActionToggleTest, TheUsageBarShowsForEquipmentAndAbilitiesWithSomethingToCount)
{
    struct Case {
        std::int32_t kind;
        float coolDown, groupSize, maxUses;
        bool linked;
        float barAlpha;
    };
    for (const Case& c : {
             Case { 3, 5.0f, 0.0f, 0.0f, false, 1.0f },
             Case { 3, 0.0f, 2.0f, 0.0f, false, 1.0f },
             Case { 5, 0.0f, 0.0f, 4.0f, false, 1.0f },
             Case { 3, 0.0f, 0.0f, 0.0f, true, 1.0f },
             Case { 3, 0.0f, 0.0f, 0.0f, false, 0.0f },
             Case { 0, 5.0f, 2.0f, 4.0f, true, 0.0f },
             Case { 4, 5.0f, 2.0f, 4.0f, true, 0.0f },
         }) {
        FakeBuildable shown;
        shown.kindCode = c.kind;
        shown.usable.coolDownSeconds = c.coolDown;
        shown.usable.groupSizeValue = c.groupSize;
        shown.usable.maxUsesValue = c.maxUses;
        shown.hasLinked = c.linked;
        BuildableActionToggle* toggle = make(&shown);
        EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, c.barAlpha) << "kind " << c.kind;
        toggle->destroy(false);
    }
}

// A reload comes before a cool-down, and a cool-down before the plain count of group uses. The bar
// shows what is left: a reload a quarter run leaves 1 - 0.25 = 0.75 in red, and 3 uses of a group
// of 4 give 0.75 in green. With no groups and nothing running it stands full.
TEST_F(BuildableActionToggleTest, TheBarShowsReloadCoolDownOrGroupUses)
{
    struct Case {
        const char* what;
        bool reloading;
        float reloadElapsed;
        bool cooling;
        float coolElapsed;
        float groupSize, groupUses;
        bool onLinked;
        float scale;
        std::int32_t color;
    };
    for (const Case& c : {
             // Two uses a group, one left, the cool-down half run: (1 + 1 - 0.5) / 2.
             Case { "grouped cool-down", false, 0.0f, true, 0.5f, 2.0f, 1.0f, false, 0.75f, 0xFFCC00 },
             Case { "cool-down a quarter run", false, 0.0f, true, 0.25f, 0.0f, 0.0f, false, 0.75f, 0xFFCC00 },
             Case { "reload a quarter run", true, 0.25f, false, 0.0f, 2.0f, 0.0f, false, 0.75f, 0xCC1100 },
             Case { "reload wins over cool-down", true, 0.5f, true, 0.5f, 2.0f, 1.0f, false, 0.5f, 0xCC1100 },
             Case { "linked weapon reloading", true, 0.75f, false, 0.0f, 0.0f, 0.0f, true, 0.25f, 0xCC1100 },
             Case { "group uses", false, 0.0f, false, 0.0f, 4.0f, 3.0f, false, 0.75f, 0x99FF66 },
             Case { "linked groups", false, 0.0f, false, 0.0f, 4.0f, 1.0f, true, 0.25f, 0x99FF66 },
             Case { "no groups", false, 0.0f, false, 0.0f, 0.0f, 0.0f, false, 1.0f, 0x99FF66 },
         }) {
        FakeBuildable shown;
        shown.kindCode = UIBuildable::kindEquipment;
        // The limit of uses keeps the bar in use on rows that set no group. The linked usable is
        // present throughout, so the rows that put their state on the main one also show that an
        // idle linked one does not override it.
        shown.usable.maxUsesValue = 10.0f;
        shown.hasLinked = true;
        FakeUsable& state = c.onLinked ? shown.linked : shown.usable;
        state.reloading = c.reloading;
        state.reloadElapsed = c.reloadElapsed;
        state.coolingDown = c.cooling;
        state.coolDownElapsed = c.coolElapsed;
        state.groupSizeValue = c.groupSize;
        state.groupUsesValue = c.groupUses;
        BuildableActionToggle* toggle = make(&shown);
        toggle->updateAffordability();
        EXPECT_FLOAT_EQ(toggle->getUsageBar()->scaleY, c.scale) << c.what;
        EXPECT_EQ(toggle->getUsageBar()->getColor(), c.color) << c.what;
        toggle->destroy(false);
    }
}

TEST_F(BuildableActionToggleTest, WithoutABuildableTheBarResetsHidden)
{
    grouped();
    wall.usable.groupUsesValue = 1.0f;
    BuildableActionToggle* toggle = make(&wall);
    toggle->updateAffordability();
    ASSERT_FLOAT_EQ(toggle->getUsageBar()->scaleY, 0.5f);
    toggle->setBuildable(nullptr);
    // The update resets the scale of 0.5 and the colour left by the last buildable, and leaves the
    // alpha at the 0 that clearing gave it.
    toggle->updateAffordability();
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->scaleY, 1.0f);
    EXPECT_EQ(toggle->getUsageBar()->getColor(), 0x99FF66);
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, 0.0f);
}

TEST_F(BuildableActionToggleTest, BelowTheLevelTheSlotDimsShowsTheLevelAndClicksDoNotSelect)
{
    FakeCommander commander;
    commander.tech = 2;
    useCommander(&commander);
    wall.icon = "icon_20x16";
    wall.levelValue = 4;
    BuildableActionToggle* toggle = make(&wall);
    toggle->updateAffordability();
    EXPECT_TRUE(toggle->isLocked());
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 0.4f);
    EXPECT_FLOAT_EQ(toggle->getBuildableIcon()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(toggle->getLevelLabel()->alpha, 0.65f);
    EXPECT_EQ(toggle->getLevelLabel()->getText(), "B L.4");
    HeardEvents heard;
    toggle->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    // A locked toggle still reports the click to its listeners; what it withholds is the change of
    // selection and the toggle event.
    tap(*toggle, 20.0f, 20.0f);
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_EQ(heard.count(ToggleEvent::toggled), 0);
    EXPECT_EQ(heard.count(ButtonEventType::click), 1) << "still a click";
    // Reaching the level unlocks it.
    commander.tech = 4;
    // The update compares tech and level again and swaps the level label for the icon. Tech 4
    // against level 4 is enough.
    toggle->updateAffordability();
    EXPECT_FALSE(toggle->isLocked());
    EXPECT_FLOAT_EQ(toggle->getBackground()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(toggle->getBuildableIcon()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(toggle->getLevelLabel()->alpha, 0.0f);
    tap(*toggle, 20.0f, 20.0f);
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(heard.count(ToggleEvent::selected), 1);
    // The listener is a local that ends with this test body while the toggle stays under the root,
    // so it has to be taken off before that.
    toggle->removeListenersOf(&heard);
}

TEST_F(BuildableActionToggleTest, ALevelLabelWiderThanTheToggleShrinksIntoIt)
{
    FontLibrary::resetForTests();
    useInstalledTestFonts(FontLibrary::instance());
    UsedCharacterSet::current().addAllAsciiCharacters();
    // Made empty so that the large font is set before there is any level text; setBuildable then
    // writes the text and fits it to the slot.
    BuildableActionToggle* toggle = make(nullptr);
    TextField* level = toggle->getLevelLabel();
    level->setFont("Arial.ttf", 30);
    wall.levelValue = 12;
    toggle->setBuildable(&wall);
    ASSERT_GT(level->getTextWidth(), slotSize) << "the text is wider than the slot at full size";
    EXPECT_LE(level->getTextWidth() * level->scaleX, slotSize);
    // The field is widened by as much as it is shrunk, so that it still covers the slot: at a
    // scale of 0.5 it would be 80 wide, and 80 * 0.5 = 40. With x at 0 the text then stays
    // centred.
    EXPECT_FLOAT_EQ(level->width * level->scaleX, slotSize) << "centred over the whole toggle";
    EXPECT_FLOAT_EQ(level->x, 0.0f);
    // The toggle and its label go, pending deletions included, before the font library is reset,
    // so that the label does not outlive the fonts it uses.
    toggle->destroy(false);
    Object::runPendingDeletions();
    FontLibrary::resetForTests();
}

// The level is 5 on each row. Tech 5 already unlocks, so the lock needs a tech strictly below the
// level, and a missing commander or the unlocked mode lifts it too. The last row keeps two reasons
// apart: a disabled buildable is not locked, yet a click does not select it.
TEST_F(BuildableActionToggleTest, TheLockHoldsOnlyWithACommanderBelowTheLevelOutsideTheUnlockedMode)
{
    struct Case {
        bool commander;
        std::int32_t tech;
        bool allUnlocked;
        bool enabled;
        bool locked;
        bool selects;
    };
    for (const Case& c : {
             Case { true, 1, false, true, true, false },
             Case { true, 1, true, true, false, true },
             Case { false, 1, false, true, false, true },
             Case { true, 5, false, true, false, true },
             Case { true, 5, false, false, false, false },
         }) {
        FakeCommander commander;
        commander.tech = c.tech;
        useCommander(c.commander ? &commander : nullptr);
        useAllUnlocked(c.allUnlocked);
        FakeBuildable shown;
        shown.levelValue = 5;
        shown.enabled = c.enabled;
        BuildableActionToggle* toggle = make(&shown);
        EXPECT_EQ(toggle->isLocked(), c.locked) << "tech " << c.tech << " unlocked " << c.allUnlocked;
        toggle->animateClick(nullptr);
        EXPECT_EQ(toggle->isSelected(), c.selects) << "tech " << c.tech << " unlocked " << c.allUnlocked;
        toggle->destroy(false);
    }
}

TEST_F(BuildableActionToggleTest, ADisabledBuildableDeselectsTheToggle)
{
    BuildableActionToggle* toggle = make(&wall);
    toggle->setSelected(true);
    FakeBuildable disabled;
    disabled.enabled = false;
    // Swapping in a buildable that is disabled must drop the selection, or the toggle would show
    // as chosen something that a click cannot choose.
    toggle->setBuildable(&disabled);
    EXPECT_FALSE(toggle->isSelected());
}

// Selected is white at full alpha and unselected is black at 0.2; an open callout forces the
// second look even on a selected toggle. No frame runs between the calls and the checks, since the
// highlight does not fade.
TEST_F(BuildableActionToggleTest, TheHighlightSwitchesAtOnceAndStaysDimWhileTheCalloutIsOpen)
{
    BuildableActionToggle* toggle = make(&wall);
    Sprite* highlight = toggle->getSlotHighlight();
    toggle->setSelected(true);
    EXPECT_EQ(highlight->getColor(), 0xFFFFFF);
    EXPECT_FLOAT_EQ(highlight->alpha, 1.0f);
    toggle->setSelected(false);
    EXPECT_EQ(highlight->getColor(), 0x000000);
    EXPECT_FLOAT_EQ(highlight->alpha, 0.2f);
    toggle->setCalloutState(BuildableActionToggle::calloutOpen);
    toggle->setSelected(true);
    EXPECT_EQ(highlight->getColor(), 0x000000);
    EXPECT_FLOAT_EQ(highlight->alpha, 0.2f);
}

TEST_F(BuildableActionToggleTest, OpeningTheCalloutHidesTheBarAndClicksOnlyPlayTheSound)
{
    grouped();
    BuildableActionToggle* toggle = make(&wall);
    toggle->setSelected(true);
    toggle->setCalloutState(BuildableActionToggle::calloutOpen);
    EXPECT_EQ(toggle->getSlotHighlight()->getColor(), 0x000000);
    EXPECT_FLOAT_EQ(toggle->getSlotHighlight()->alpha, 0.2f) << "at once";
    advanceFrames(15);
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, 0.0f) << "faded over 0.3 s";
    // Cleared so that the list holds what this click alone plays.
    sounds.played.clear();
    toggle->animateClick(nullptr);
    EXPECT_TRUE(toggle->isSelected()) << "no state change";
    EXPECT_EQ(sounds.played, (std::vector<std::string> { "button_click.wav" }));
}

TEST_F(BuildableActionToggleTest, OpeningTheCalloutRaisesTheArrowOntoTheTopEdgeAndShowsIt)
{
    BuildableActionToggle* toggle = make(&wall);
    Sprite* arrow = toggle->getCalloutArrow();
    toggle->setSelected(true);
    toggle->setCalloutState(BuildableActionToggle::calloutOpen);
    // Three frames end inside the 0.3 s move, which finds the arrow between its two heights; the
    // fifteen after them are enough to bring it to the end.
    advanceFrames(3);
    EXPECT_GT(arrow->alpha, 0.0f) << "on its way in";
    EXPECT_LT(arrow->alpha, 1.0f);
    EXPECT_GT(arrow->y, 35.0f);
    EXPECT_LT(arrow->y, 40.0f);
    advanceFrames(15);
    EXPECT_FLOAT_EQ(arrow->alpha, 1.0f);
    EXPECT_FLOAT_EQ(arrow->y, 40.0f) << "its point on the toggle's top edge";
}

TEST_F(BuildableActionToggleTest, ABarFadingBackInShowsTheUsageFromTheStartOfTheFade)
{
    // Two uses a group, one left, a cool-down half run: (1 + 1 - 0.5) / 2.
    grouped();
    wall.usable.groupUsesValue = 1.0f;
    wall.usable.coolDownSeconds = 4.0f;
    BuildableActionToggle* toggle = make(&wall);
    toggle->setCalloutState(BuildableActionToggle::calloutOpen);
    advanceFrames(15);
    ASSERT_FLOAT_EQ(toggle->getUsageBar()->alpha, 0.0f);
    wall.usable.coolingDown = true;
    // The elapsed value is a share from 0 to 1 and not seconds: with the cool-down of 4 seconds
    // above, 0.5 still means half run and gives 0.75. Taken as seconds it would be 0.5 / 4 =
    // 0.125, and the bar would stand at (2 - 0.125) / 2, about 0.94.
    wall.usable.coolDownElapsed = 0.5f;
    toggle->setCalloutState(BuildableActionToggle::calloutClosed);
    // No frame has run since closing, so the bar has not yet begun to show. The update must not
    // pass over it for being transparent, or the bar would fade in with its old scale and colour.
    toggle->updateAffordability();
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->scaleY, 0.75f);
    EXPECT_EQ(toggle->getUsageBar()->getColor(), 0xFFCC00);
}

TEST_F(BuildableActionToggleTest, ClosingTheCalloutLowersTheArrowAndBringsBackBarAndHighlight)
{
    grouped();
    BuildableActionToggle* toggle = make(&wall);
    Sprite* arrow = toggle->getCalloutArrow();
    toggle->setSelected(true);
    toggle->setCalloutState(BuildableActionToggle::calloutOpen);
    advanceFrames(15);
    toggle->setCalloutState(BuildableActionToggle::calloutClosed);
    // The toggle stayed selected while its callout was open, so closing brings the selected look
    // straight back, while arrow and bar take the length of their fade.
    EXPECT_EQ(toggle->getSlotHighlight()->getColor(), 0xFFFFFF);
    EXPECT_FLOAT_EQ(toggle->getSlotHighlight()->alpha, 1.0f);
    advanceFrames(3);
    EXPECT_GT(arrow->y, 35.0f) << "on its way down";
    EXPECT_GT(arrow->alpha, 0.0f);
    advanceFrames(12);
    EXPECT_FLOAT_EQ(arrow->y, 35.0f);
    EXPECT_FLOAT_EQ(arrow->alpha, 0.0f);
    EXPECT_FLOAT_EQ(toggle->getUsageBar()->alpha, 1.0f);
    // The same state again changes nothing.
    arrow->setAlpha(1.0f);
    // Closing for real would fade the arrow to 0. It keeps the alpha of 1 set by hand, which shows
    // that a repeated state starts no animation.
    toggle->setCalloutState(BuildableActionToggle::calloutClosed);
    advanceFrames(15);
    EXPECT_FLOAT_EQ(arrow->alpha, 1.0f);
}

TEST_F(BuildableActionToggleTest, HidingAllCalloutsLowersEveryArrow)
{
    std::vector<Sprite*> arrows;
    for (int i = 0; i < 3; ++i) {
        Sprite* arrow = make(&wall)->getCalloutArrow();
        // The arrows are raised by hand and the callout states stay closed throughout.
        // hideAllCallouts therefore has to lower the arrows themselves: going through
        // setCalloutState would do nothing here, since that state is already set.
        arrow->setPosition2D(arrow->x, 70.0f);
        arrow->setAlpha(1.0f);
        arrows.push_back(arrow);
    }
    BuildableActionToggle::hideAllCallouts();
    advanceFrames(3);
    EXPECT_GT(arrows[0]->alpha, 0.0f) << "over 0.3 s";
    advanceFrames(12);
    for (Sprite* arrow : arrows) {
        EXPECT_FLOAT_EQ(arrow->y, 35.0f);
        EXPECT_FLOAT_EQ(arrow->alpha, 0.0f);
    }
}

} // namespace
