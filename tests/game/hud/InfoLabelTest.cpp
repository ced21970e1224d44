// The labels over heroes and barracks: the texts by owner, size and alpha on a phone and a
// tablet, the level-up text shown once, the work bar and "Captured!", the fade-out once the
// hero is gone, the labels made only while the controls live (a hero's first among them), and
// the barracks' spawn bar fading at the unit cap, its "Level N!" and its transparency while
// its commander is not in play.
#include "HudFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/text/TextField.h"
#include "engine/ui/ProgressBar.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/hud/BarracksInfoLabel.h"
#include "game/hud/UnitInfoLabel.h"
#include "game/hud/WorldLabelHooks.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitWorld.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/CalloutHooks.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the labels over heroes and barracks and the callouts at points of the world. A test puts
// its subject on the camera's line of sight, makes a label directly or through the world's hooks,
// and then drives two separate things: frame() sends the event on which labels read their subject
// again, while step() moves delayed calls and animators. A label or text that has finished is gone
// only after the deferred deletions have run. The match list holds raw pointers to commanders that
// the fixture owns, which fixes the order of teardown.
constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t localTeam = 1;

class InfoLabelTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        gameState().localPlayerNumber = localPlayer;
        gameState().localTeam = localTeam;
    }
    void TearDown() override
    {
        // The match list and the local commander are raw pointers into `owned`, so they are
        // cleared before the commanders are destroyed.
        commanders().clear();
        setLocalCommander(nullptr);
        owned.clear();
        if (barracks != nullptr) {
            // The barracks was built on the environment's terrain, so it and its blocks go before
            // HudFixture::TearDown destroys the environment.
            barracks->destroyWithBlocks();
            deleteDeferredBlocks();
            barracks.reset();
        }
        HudFixture::TearDown();
    }
    // The point d units ahead of the camera along its view.
    Vector3 ahead(float d) const
    {
        Camera* camera = environment->getCamera();
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        // The offset is a true distance of d only while the view direction has length 1.
        return { eye.x + view.x * d, eye.y + view.y * d, eye.z + view.z * d };
    }
    // A commander of the match list.
    PlayerCommander& commanderOf(std::int32_t player, std::int32_t team, bool computer)
    {
        owned.push_back(std::make_unique<PlayerCommander>(player, computer ? 1 : 0));
        // Refers to the heap object and not to the vector's slot, so it stays good when a later
        // commander makes `owned` grow.
        PlayerCommander& made = *owned.back();
        made.team = team;
        commanders().push_back(&made);
        return made;
    }
    // A hero of the player standing d units ahead of the camera (its label's point lies 30 above).
    std::unique_ptr<NPCHero> heroAhead(std::int32_t player, std::int32_t team, float d)
    {
        auto hero = std::make_unique<NPCHero>(nullptr, 0);
        hero->playerId = player;
        hero->team = team;
        const Vector3 p = ahead(d);
        // Lowering the hero by the label's height puts the label's point, not the hero's own,
        // exactly on the line of sight at distance d.
        hero->setPosition(p.x, p.y - UnitInfoLabel::heightAbove, p.z);
        return hero;
    }
    // The controls own the label afterwards; the returned pointer is good only until they drop the
    // child.
    template <typename L> L* label(std::unique_ptr<L> made) { return adopt(std::move(made)); }
    static std::string textOf(const LabelBox& box) { return box.getLabelText(); }
    // The rising texts over a label that read the text.
    static int floatingTexts(DisplayObject& over, const std::string& text)
    {
        int count = 0;
        for (DisplayObject* child : childrenOf(over))
            if (const auto* field = dynamic_cast<const TextField*>(child); field != nullptr && field->getText() == text)
                ++count;
        return count;
    }
    // Runs the labels' per-frame update without ticking delayed calls or the default animator, so
    // a fade driven by those stands still here.
    static void frame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }
    static std::vector<DisplayObject*> childrenOf(const DisplayObject& parent)
    {
        // A snapshot by value: children added to or removed from the parent later do not change
        // it.
        std::vector<DisplayObject*> found;
        for (int i = 0; i < parent.getNumChildren(); ++i)
            found.push_back(parent.getChildAt(i));
        return found;
    }

    std::vector<std::unique_ptr<PlayerCommander>> owned;
    std::unique_ptr<Barracks> barracks;
};

} // namespace

TEST_F(InfoLabelTest, TheTextTellsTheOwner)
{
    struct Case {
        std::int32_t team;
        std::int32_t player;
        bool computer;
        std::int32_t level;
        const char* text;
    };
    // Team, player and computer flag together choose the form. On the local team, human player 3
    // at level 7 reads "P.3  Leader", with two spaces and no level; on team 2 a human at level 5
    // reads "P.2 L.5", while a computer at level 4 reads just "L.4".
    for (const Case& c : {
             Case { localTeam, localPlayer, false, 3, "L.3" },
             Case { localTeam, 4, true, 2, "L.2" },
             Case { localTeam, 3, false, 7, "P.3  Leader" },
             Case { 2, 5, true, 4, "L.4" },
             Case { 2, 2, false, 5, "P.2 L.5" },
             // Same player number on another team is not the local player.
             Case { 2, localPlayer, false, 1, "P.1 L.1" },
         }) {
        EXPECT_EQ(ownerLabelText(c.team, c.player, c.computer, c.level), c.text) << c.player << " " << c.team;
    }
}

TEST_F(InfoLabelTest, AHeroLabelHasFullSizeUpToItsDistanceAndNothingBeyond)
{
    struct Case {
        std::int32_t deviceType;
        float distance;
        float scale;
        float alpha;
    };
    commanderOf(localPlayer, localTeam, false);
    // The far plane lies beyond the 10500 case, so that label's alpha of 0 comes from its own
    // distance limit and not from the camera's range.
    environment->getCamera()->setFarDistance(20000.0f);
    for (const Case& c : { Case { Device::DEVICE_TYPE_PHONE, 500.0f, 1.0f, 1.0f },
             Case { Device::DEVICE_TYPE_TABLET, 500.0f, 0.75f, 1.0f },
             Case { Device::DEVICE_TYPE_PHONE, 10500.0f, 1.0f, 0.0f } }) {
        // Set before the label is built, so the case holds whether the label reads the device type
        // when made or when updated.
        Device::setDeviceType(c.deviceType);
        std::unique_ptr<NPCHero> hero = heroAhead(localPlayer, localTeam, c.distance);
        auto* shown = label(std::make_unique<UnitInfoLabel>(hero.get()));
        shown->updateScreenPosition(nullptr);
        EXPECT_FLOAT_EQ(shown->scaleX, c.scale) << c.distance;
        EXPECT_FLOAT_EQ(shown->alpha, c.alpha) << c.distance;
        EXPECT_EQ(textOf(*shown), "L.1");
        // The hero dies at the end of this pass, so its label is removed first and the next case
        // starts without it.
        controls->destroyChild(shown);
    }
}

TEST_F(InfoLabelTest, ANewLevelShowsLevelUpOnceAndALowerLevelOnlyRewritesTheText)
{
    commanderOf(localPlayer, localTeam, false);
    std::unique_ptr<NPCHero> hero = heroAhead(localPlayer, localTeam, 500.0f);
    // The level is 2 before the label exists, so 2 is its starting level and the later change to 3
    // is a single gain.
    hero->level = 2;
    auto* shown = label(std::make_unique<UnitInfoLabel>(hero.get()));
    EXPECT_EQ(textOf(*shown), "L.2");
    hero->level = 3;
    // Two frames for one gain: the second finds the level still at 3 and must not add another
    // text.
    frame();
    frame();
    EXPECT_EQ(floatingTexts(*shown, UnitInfoLabel::levelUpText), 1);
    EXPECT_EQ(textOf(*shown), "L.3");
    hero->level = 2;
    frame();
    EXPECT_EQ(floatingTexts(*shown, UnitInfoLabel::levelUpText), 1) << "no new text for a lower level";
    EXPECT_EQ(textOf(*shown), "L.2");
    // The text rises, fades and goes within two seconds.
    step(static_cast<int>(2.0f * frameRate()) + 2);
    // The stepping ends the text's animation, but the text leaves the child list only when the
    // queued deletions run.
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(floatingTexts(*shown, UnitInfoLabel::levelUpText), 0);
}

TEST_F(InfoLabelTest, TheBarsFollowTheHeroAndItsBlockWork)
{
    commanderOf(localPlayer, localTeam, false);
    std::unique_ptr<NPCHero> hero = heroAhead(localPlayer, localTeam, 500.0f);
    hero->maxHp = 200.0f;
    hero->hp = 150.0f;
    auto* shown = label(std::make_unique<UnitInfoLabel>(hero.get()));
    ASSERT_NE(shown->workBar, nullptr) << "every hero has a work bar";
    EXPECT_FLOAT_EQ(shown->workBar->alpha, 0.0f);
    EXPECT_EQ(shown->healthBar->getBarColor(), UnitInfoLabel::ownBarColour);
    frame();
    EXPECT_DOUBLE_EQ(shown->healthBar->getValue(), 150.0);
    EXPECT_DOUBLE_EQ(shown->healthBar->maximum, 200.0);
    EXPECT_FLOAT_EQ(shown->workBar->alpha, 0.0f) << "idle: no work bar";

    hero->miningState = NPCHero::MINING_WORKING;
    // Timer A is the whole work and timer B what is left of it: with 10 and 4 the bar's maximum is
    // 10 and its value 10 - 4 = 6.
    hero->miningTimerA = 10.0f;
    hero->miningTimerB = 4.0f;
    frame();
    EXPECT_FLOAT_EQ(shown->workBar->alpha, 1.0f);
    EXPECT_DOUBLE_EQ(shown->workBar->maximum, 10.0);
    EXPECT_DOUBLE_EQ(shown->workBar->getValue(), 6.0);

    // Sent while the mining state is still working, which is what makes the end count as a
    // capture. The second dispatch, after the state is back to none, must leave the count at 1.
    hero->dispatch(NPCHero::EVENT_BLOCK_WORK_ENDED, hero.get());
    EXPECT_EQ(floatingTexts(*shown, UnitInfoLabel::capturedText), 1);
    hero->miningState = NPCHero::MINING_NONE;
    hero->dispatch(NPCHero::EVENT_BLOCK_WORK_ENDED, hero.get());
    EXPECT_EQ(floatingTexts(*shown, UnitInfoLabel::capturedText), 1) << "an idle hero captured nothing";
}

TEST_F(InfoLabelTest, AnEnemyHerosHealthBarIsRed)
{
    // A human commander, so the text names the player, "P.2 L.5"; a computer's hero on this team
    // would read "L.5".
    commanderOf(2, 2, false);
    std::unique_ptr<NPCHero> hero = heroAhead(2, 2, 500.0f);
    hero->level = 5;
    auto* shown = label(std::make_unique<UnitInfoLabel>(hero.get()));
    EXPECT_EQ(shown->healthBar->getBarColor(), UnitInfoLabel::enemyBarColour);
    EXPECT_EQ(textOf(*shown), "P.2 L.5");
}

TEST_F(InfoLabelTest, TheLabelOfAGoneHeroFadesOutAndGoesForGood)
{
    commanderOf(localPlayer, localTeam, false);
    std::unique_ptr<NPCHero> hero = heroAhead(localPlayer, localTeam, 500.0f);
    // A weak pointer, because the label is deleted during the test and a raw pointer would dangle.
    WeakPointer<UnitInfoLabel> watch(label(std::make_unique<UnitInfoLabel>(hero.get())));
    frame();
    ASSERT_FLOAT_EQ(watch.get()->alpha, 1.0f);
    hero.reset();
    // Neither frame ticks the animator, so the label can notice that its hero is gone and begin to
    // fade, but cannot finish.
    frame();
    frame();
    ASSERT_NE(watch.get(), nullptr) << "the fade takes 0.1 s";
    EXPECT_EQ(watch.get()->getHero(), nullptr);
    step(static_cast<int>(0.1f * frameRate()) + 2);
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(watch.get(), nullptr);
    // One more update after the deletion: a listener left behind by the label would be called
    // here.
    frame();
}

TEST_F(InfoLabelTest, LabelsAreMadeOnlyWhileTheControlsLiveAndAHerosComesFirst)
{
    installWorldLabelHooks();
    commanderOf(localPlayer, localTeam, false);
    std::unique_ptr<NPCHero> hero = heroAhead(localPlayer, localTeam, 500.0f);
    ASSERT_TRUE(unitWorld().addHeroLabel);
    // The layer itself lives on; clearing the game state's pointer to it must be enough to stop
    // the label.
    gameState().controls = nullptr;
    unitWorld().addHeroLabel(*hero);
    gameState().controls = controls.get();
    const std::vector<DisplayObject*> before = childrenOf(*controls);
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](DisplayObject* child) {
        return dynamic_cast<UnitInfoLabel*>(child) != nullptr;
    })) << "no label without the controls";
    // Puts another child in the layer beforehand, so finding the label at index 0 shows that it
    // was inserted in front and not merely appended.
    adopt(std::make_unique<DisplayObject>());
    unitWorld().addHeroLabel(*hero);
    ASSERT_TRUE(controls->hasChildren());
    auto* first = dynamic_cast<UnitInfoLabel*>(controls->getChildAt(0));
    ASSERT_NE(first, nullptr) << "the hero's label is the controls' first child";
    EXPECT_EQ(first->getHero(), hero.get());
}

TEST_F(InfoLabelTest, TheBarracksLabelShowsTheNextSquadAndFadesItAtTheUnitCap)
{
    // The environment takes the new terrain over; this has to come first because the barracks is
    // built on environment->terrain.
    environment->adoptTerrain(new Terrain(20, 4, 20));
    PlayerCommander& side = commanderOf(localPlayer, localTeam, false);
    barracks = std::make_unique<Barracks>(environment->terrain, localTeam, localPlayer, 0);
    side.barracks = barracks.get();
    auto type = std::make_unique<NPCUnitType>(3);
    type->spawnTime = 20.0f;
    // A timer of 5 against a spawn time of 20 should fill the spawn bar to a quarter: value 5,
    // maximum 20.
    type->spawnTimer = 5.0f;
    side.unitTypes.push_back(std::move(type));
    DisplayObject* model = barracks->getBarracksModel();
    ASSERT_NE(model, nullptr);
    const Vector3 p = ahead(500.0f);
    model->setPosition(p.x, p.y - UnitInfoLabel::heightAbove, p.z);
    model->setAlpha(1.0f);
    installWorldLabelHooks();
    // The call hands no label back here, so the loop below finds it by type among the controls'
    // children.
    calloutHooks().addBarracksLabel(*barracks);
    BarracksInfoLabel* shown = nullptr;
    for (DisplayObject* child : childrenOf(*controls))
        if (auto* made = dynamic_cast<BarracksInfoLabel*>(child); made != nullptr)
            shown = made;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(textOf(*shown), "L." + std::to_string(barracks->level));

    frame();
    ASSERT_FLOAT_EQ(shown->alpha, 1.0f);
    EXPECT_FLOAT_EQ(shown->spawnBar->alpha, 1.0f);
    EXPECT_DOUBLE_EQ(shown->spawnBar->maximum, 20.0);
    EXPECT_DOUBLE_EQ(shown->spawnBar->getValue(), 5.0);

    // At the cap each frame takes capFadeRate * frameTime() off the bar's alpha, so the first one
    // leaves 1 minus that amount. The twenty that follow must bring it to exactly 0, where it is
    // held.
    side.liveUnits = side.unitCap;
    frame();
    EXPECT_NEAR(shown->spawnBar->alpha, 1.0f - BarracksInfoLabel::capFadeRate * frameTime(), 1e-5f);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_FLOAT_EQ(shown->spawnBar->alpha, 0.0f) << "faded out, never below 0";

    // Raised from whatever level the barracks began with, so the expected text is built from the
    // field and not written out.
    barracks->level += 1;
    frame();
    EXPECT_EQ(floatingTexts(*shown, "Level " + std::to_string(barracks->level) + "!"), 1);

    // The qualified name calls the base class's setState directly, so no version of it in
    // PlayerCommander runs.
    side.EventDispatcher::setState(7655);
    frame();
    EXPECT_FLOAT_EQ(shown->alpha, 0.0f) << "a side out of play leaves its label transparent";
}

TEST_F(InfoLabelTest, ACalloutLabelFadesInDriftsAndGoesAndAReachedMarkersLabelFadesOut)
{
    installWorldLabelHooks();
    ASSERT_TRUE(calloutHooks().showPointLabel);
    const Vector3 p = ahead(400.0f);
    // The cast also yields null when no label was made, so the next check covers both a missing
    // label and one of another type.
    auto* shown = dynamic_cast<WorldObjectScreenLabel*>(calloutHooks().showPointLabel("mark", "Here", p.x, p.y, p.z));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(controls->getChildByName("mark"), shown);
    EXPECT_EQ(textOf(*shown), "Here");
    WeakPointer<WorldObjectScreenLabel> watch(shown);
    // The cast cuts off part frames and the 1 makes up for it: at 30 frames a second, 0.25 s is
    // 7.5 frames, cut to 7 and raised to 8, just past the quarter second.
    const int quarterSecond = static_cast<int>(0.25f * frameRate()) + 1;
    step(quarterSecond);
    frame();
    EXPECT_FLOAT_EQ(shown->alpha, 1.0f) << "faded in";
    EXPECT_GT(shown->screenOffset[1], 0.0f) << "drifting up";
    step(static_cast<int>(1.0f * frameRate()) + 2);
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(watch.get(), nullptr) << "gone once faded out";

    EXPECT_EQ(calloutHooks().showUnitLabel(1, nullptr, "unit", "Move"), nullptr) << "no unit, no label";

    calloutHooks().showPointLabel("move_marker_1.2.3", "Move", p.x, p.y, p.z);
    WeakPointer<DisplayObject> marker(controls->getChildByName("move_marker_1.2.3"));
    ASSERT_NE(marker.get(), nullptr);
    unitWorld().fadeOutControl("move_marker_1.2.3");
    // A name that matches no child must be ignored, leaving the marker's own fade undisturbed.
    unitWorld().fadeOutControl("no such label");
    step(static_cast<int>(0.2f * frameRate()) + 2);
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(marker.get(), nullptr);
}

// A script's move marker holds its label: where a plain callout's label is gone after two
// seconds, the held one fades in again, bobs and is still fully shown; the reached marker's
// fade then takes it away.
TEST_F(InfoLabelTest, AMoveMarkersLabelStaysShownUntilTheMarkerIsReached)
{
    installWorldLabelHooks();
    const Vector3 p = ahead(400.0f);
    auto* shown = dynamic_cast<WorldObjectScreenLabel*>(
        calloutHooks().showPointLabel("move_marker_15.5.19", "Tap\nhere", p.x, p.y, p.z));
    ASSERT_NE(shown, nullptr);
    // Taken before the hold starts, since bobbing moves the pivot and the later check is relative
    // to this value.
    const float restingPivot = shown->pivot.y;
    WeakPointer<WorldObjectScreenLabel> watch(shown);
    unitWorld().holdControl("move_marker_15.5.19");
    unitWorld().holdControl("no such label");
    frame();
    EXPECT_LT(shown->alpha, 1.0f) << "fading in again";
    // The length also decides where the bob stands: the check below expects the full 10 at this
    // moment, and another number of steps may catch the pivot elsewhere.
    step(static_cast<int>(3.0f * frameRate()));
    CorvaneApplication::runDeferredDeletions();
    ASSERT_NE(watch.get(), nullptr) << "held past the callout's own slide-out";
    frame();
    EXPECT_FLOAT_EQ(shown->alpha, 1.0f);
    EXPECT_FLOAT_EQ(shown->pivot.y, restingPivot + 10.0f) << "bobbed by 10";
    EXPECT_EQ(textOf(*shown), "Tap\nhere");
    // The fade must win over the hold, or the label would outlast its marker.
    unitWorld().fadeOutControl("move_marker_15.5.19");
    step(static_cast<int>(0.2f * frameRate()) + 2);
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(watch.get(), nullptr);
}
