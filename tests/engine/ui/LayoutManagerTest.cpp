// The layout manager's placement: the anchor codes, layout scaling, reference chains and
// cycles, change detection, the show and hide fades, offset animations and entry removal.
// Time moves by whole frames of the animator and the delayed-call manager.
#include "engine/ui/LayoutManager.h"

#include "UITime.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "tests/engine/display/DisplayTestFixture.h"

#include <cmath>
#include <memory>

namespace {

// Checks placement on a 480 by 320 container, using small sprites whose resulting coordinates can
// be worked out by hand. A component is placed when it is added, against the container or against
// a reference given to addComponentEntry, and again by relayout() or by a late frame that finds a
// change. Fades, moves and offset animations progress as advance() moves time on. An animated
// offset reaches the component at the next late frame. The animator, delayed calls, bounds and
// screen metrics are shared by the whole process, so each test resets them at both ends.
class LayoutManagerTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        resetWorld();
        container = std::make_unique<Sprite>();
        container->setWidth(480.0f);
        container->setHeight(320.0f);
    }
    void TearDown() override
    {
        // The manager holds a plain pointer to the container and to its children, so it goes
        // first.
        manager.reset();
        container.reset();
        resetWorld();
        DisplayTest::TearDown();
    }
    // Resets the state that the tests share, so no running tween, delayed call, inset or stage
    // size carries over from one test to another.
    static void resetWorld()
    {
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        corvane::resetUIBoundsForTests();
        resetScreenMetricsForTests();
    }
    static void advance(float seconds) { advanceUiTime(seconds); }
    // A sprite of the size in the container.
    Sprite* box(const std::string& name, float w, float h)
    {
        // The container takes over the sprite. The returned pointer is valid until the child or
        // the container is destroyed.
        auto* sprite = new Sprite();
        sprite->setName(name);
        sprite->setWidth(w);
        sprite->setHeight(h);
        container->addChild(sprite);
        return sprite;
    }
    LayoutManager& make(bool createRoot = false)
    {
        // The assignment builds the new manager before it destroys the old one, so a test that
        // makes several in a loop resets the old one itself.
        manager = std::make_unique<LayoutManager>("", container.get(), createRoot);
        return *manager;
    }
    // One late frame phase: change detection.
    static void lateFrame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }

    std::unique_ptr<Sprite> container;
    std::unique_ptr<LayoutManager> manager;
};

TEST_F(LayoutManagerTest, EveryAnchorCodePlacesAgainstTheReferenceByItsRules)
{
    // Reference 200 x 100 at (100, 50); component 20 x 10; no offset.
    // x: L 100, C 190, R 280, OL 80, OR 300; y: T 140, M 95, B 50, OA 150, OB 40.
    struct Case {
        int anchor;
        float x;
        float y;
    };
    // Code 4 centres on both axes: x = 100 + (200 - 20) / 2 = 190 and y = 50 + (100 - 10) / 2 =
    // 95. Code 10 sits outside the upper-right corner: x = 100 + 200 = 300 and y = 50 + 100 = 150.
    // Codes 18, 27 and 40 land on the reference's lower-left corner, as code 6 does.
    const Case cases[] = { { 0, 100, 140 }, { 1, 190, 140 }, { 2, 280, 140 }, { 3, 100, 95 }, { 4, 190, 95 },
        { 5, 280, 95 }, { 6, 100, 50 }, { 7, 190, 50 }, { 8, 280, 50 }, { 10, 300, 150 }, { 11, 80, 150 },
        { 12, 190, 150 }, { 13, 300, 150 }, { 14, 80, 95 }, { 15, 300, 95 }, { 16, 80, 40 }, { 17, 190, 40 },
        { 18, 100, 50 }, { 19, 100, 140 }, { 20, 280, 150 }, { 21, 100, 40 }, { 22, 280, 40 }, { 23, 80, 140 },
        { 24, 80, 50 }, { 25, 300, 140 }, { 26, 300, 50 }, { 27, 100, 50 }, { 40, 100, 50 } };
    LayoutManager& layout = make();
    Sprite* ref = box("ref", 200, 100);
    ref->setPosition(100, 50, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        Sprite* item = box("item", 20, 10);
        // Adding places the component at once; no relayout is needed before the checks.
        layout.addComponentEntry(item, "item", ref, c.anchor, true, 0, 0, 0);
        EXPECT_FLOAT_EQ(item->x, c.x);
        EXPECT_FLOAT_EQ(item->y, c.y);
        // The entry goes before its sprite, and the name is free again for the next round.
        layout.removeComponentNamed("item");
        container->destroyChild(item);
    }
}

TEST_F(LayoutManagerTest, TheWorkedPlacementsLandWhereTheirSumsSay)
{
    struct Case {
        const char* what;
        float refX, refY, refW, refH;
        float w, h, scaleX;
        int anchor;
        float offsetX, offsetY;
        float x, y;
    };
    const Case cases[] = {
        // 10 + 5 + (200 - 50) / 2 and 20 - 5 + (100 - 30) / 2.
        { "centre", 10, 20, 200, 100, 50, 30, 1, 4, 5, -5, 90, 50 },
        // Lower-left corner on the reference's upper-right corner.
        { "outside above-right", 0, 0, 100, 50, 20, 20, 1, 10, 0, 0, 100, 50 },
        // Mirrored: the component's right edge is its registration point.
        { "mirrored top-right", 0, 0, 100, 50, 20, 20, -1, 2, 0, 0, 100, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutManager& layout = make();
        Sprite* ref = box("ref", c.refW, c.refH);
        ref->setPosition(c.refX, c.refY, 0);
        Sprite* item = box("item", c.w, c.h);
        // A scale of -1 makes the sprite extend to the left of its x. In the mirrored case it
        // covers 80 to 100, so x is 100, while y is 50 - 20 = 30.
        item->setScale(c.scaleX, 1, 1);
        layout.addComponentEntry(item, "item", ref, c.anchor, false, c.offsetX, c.offsetY, 0);
        EXPECT_FLOAT_EQ(item->x, c.x);
        EXPECT_FLOAT_EQ(item->y, c.y);
        // Ends this round's manager while its components still exist; only then are the children
        // destroyed.
        manager.reset();
        container->destroyAllChildren();
    }
}

TEST_F(LayoutManagerTest, PivotIsAddedScaledByTheComponentScale)
{
    LayoutManager& layout = make();
    Sprite* item = box("item", 20, 10);
    item->setPivot(4, 2, 0);
    item->setScale(2, 2, 1);
    layout.addComponent(item, "item", 6, true, 10, 10, 0);
    // Offset plus pivot times scale: 10 + 4 * 2 = 18 for x, and 10 + 2 * 2 = 14 for y.
    EXPECT_FLOAT_EQ(item->x, 18.0f);
    EXPECT_FLOAT_EQ(item->y, 14.0f);
}

TEST_F(LayoutManagerTest, LayoutScaleTwoHalvesTheRootAndDoublesScaledEntries)
{
    LayoutManager& layout = make(true);
    // Both settings are in place before the component is added, since they affect how the new
    // entry is scaled.
    layout.layoutScale = 2.0f;
    layout.scaleNewEntries = true;
    Sprite* item = box("item", 20, 10);
    item->setScale(1.5f, 1.5f, 1);
    layout.addComponent(item, "item", 6, true, 10, 5, 0);
    DisplayObject* root = layout.getRoot();
    ASSERT_NE(root, nullptr);
    // Adding moves the component out of the container and into the root the manager created.
    EXPECT_EQ(item->getParent(), root);
    // The root is 480 / 2 by 320 / 2 and drawn at scale 2, so it still covers the container.
    EXPECT_FLOAT_EQ(root->width, 240.0f);
    EXPECT_FLOAT_EQ(root->height, 160.0f);
    EXPECT_FLOAT_EQ(root->scaleX, 2.0f);
    // The component's own scale is multiplied, 1.5 * 2 = 3, and its offsets 10 and 5 become 20 and
    // 10.
    EXPECT_FLOAT_EQ(item->scaleX, 3.0f);
    EXPECT_FLOAT_EQ(item->x, 20.0f);
    EXPECT_FLOAT_EQ(item->y, 10.0f);
}

TEST_F(LayoutManagerTest, ScreenFillingAnchorStretchesToTheScreenAndShiftsByTheInsets)
{
    screenMetrics().stageWidth = 480.0f;
    screenMetrics().stageHeight = 320.0f;
    corvane::uiBounds().x = 30.0f;
    corvane::uiBounds().y = 12.0f;
    auto layer = std::make_unique<Layer2D>();
    // The layer is the stage less the insets on both sides: 480 - 2 * 30 = 420 and 320 - 2 * 12 =
    // 296.
    layer->setWidth(420.0f);
    layer->setHeight(296.0f);
    manager = std::make_unique<LayoutManager>("", layer.get(), false);
    auto* fill = new Sprite();
    fill->setWidth(48.0f);
    fill->setHeight(32.0f);
    layer->addChild(fill);
    manager->addComponent(fill, "fill", LayoutAnchor::fillScreen, false, 0, 0, 0);
    // The scale is the stage size over the component's size: 480 / 48 and 320 / 32. The layer's
    // smaller size plays no part.
    EXPECT_FLOAT_EQ(fill->scaleX, 10.0f);
    EXPECT_FLOAT_EQ(fill->scaleY, 10.0f);
    // The layer begins at the insets, so the negative position brings the component back to the
    // screen's corner.
    EXPECT_FLOAT_EQ(fill->x, -30.0f);
    EXPECT_FLOAT_EQ(fill->y, -12.0f);
    // A component without a width keeps its scale.
    auto* flat = new Sprite();
    flat->setScale(3, 3, 1);
    flat->setHeight(32.0f);
    layer->addChild(flat);
    manager->addComponent(flat, "flat", LayoutAnchor::fillScreen, false, 0, 0, 0);
    // Dividing by a width of zero gives no usable scale, so x keeps its 3. The axes are handled
    // separately, and y still stretches to 320 / 32 = 10.
    EXPECT_FLOAT_EQ(flat->scaleX, 3.0f);
    EXPECT_FLOAT_EQ(flat->scaleY, 10.0f);
    // The manager is a fixture member and would otherwise outlive this test's local layer.
    manager.reset();
}

TEST_F(LayoutManagerTest, MovingAReferenceReLaysOutItsDependantsOnTheNextFrame)
{
    LayoutManager& layout = make();
    Sprite* panel = box("panel", 100, 50);
    Sprite* badge = box("badge", 10, 10);
    layout.addComponent(panel, "panel", 6, false, 0, 0, 0);
    layout.addComponentEntry(badge, "badge", panel, 10, false, 0, 0, 0);
    // Code 10 puts the badge at the panel's right edge: 0 + 100.
    EXPECT_FLOAT_EQ(badge->x, 100.0f);
    // Anchored positions win over a direct move: the panel goes back, the badge follows its
    // offset change.
    layout.getEntry("panel")->offsetX = 40.0f;
    lateFrame();
    EXPECT_FLOAT_EQ(panel->x, 40.0f);
    // The panel has moved to 40 within the same frame, so the badge lands at 40 + 100 = 140.
    EXPECT_FLOAT_EQ(badge->x, 140.0f);
    // Only the size of the reference changes here; its new right edge is 40 + 200 = 240.
    panel->setWidth(200.0f);
    lateFrame();
    EXPECT_FLOAT_EQ(badge->x, 240.0f);
}

TEST_F(LayoutManagerTest, AnUnchangedFrameLeavesAComponentMovedByHandWhereItIsUntilSomethingChanges)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    layout.addComponent(a, "a", 6, false, 5, 5, 0);
    lateFrame();
    EXPECT_FLOAT_EQ(a->x, 5.0f);
    // A move by hand is a change: the next frame puts it back.
    a->setPosition(77, 5, 0);
    // The late frame alone notices the move and takes x from 77 back to the anchored 5; relayout()
    // is not called.
    lateFrame();
    EXPECT_FLOAT_EQ(a->x, 5.0f);
}

TEST_F(LayoutManagerTest, AReferenceCycleEndsAndPlacesAgainstTheContainer)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    Sprite* b = box("b", 10, 10);
    // a is first anchored to the container so that b can refer to it; adding a under its name
    // again then points its entry at b.
    layout.addComponent(a, "a", 6, false, 0, 0, 0);
    layout.addComponentEntry(b, "b", a, 10, false, 0, 0, 0);
    // a now refers to b, which refers to a.
    layout.addComponentEntry(a, "a", b, 10, false, 0, 0, 0);
    // Repeated passes must each come to an end, and the positions must not drift from one pass to
    // the next.
    layout.relayout();
    lateFrame();
    lateFrame();
    // Walking from a (first by name), b closes the loop: b goes against the container's
    // upper-right corner and a above-right of b.
    EXPECT_FLOAT_EQ(b->x, 480.0f);
    EXPECT_FLOAT_EQ(b->y, 320.0f);
    // One component size beyond b: 480 + 10 = 490 and 320 + 10 = 330.
    EXPECT_FLOAT_EQ(a->x, 490.0f);
    EXPECT_FLOAT_EQ(a->y, 330.0f);
}

TEST_F(LayoutManagerTest, ADeadReferenceFallsBackToTheContainer)
{
    LayoutManager& layout = make();
    Sprite* ref = box("ref", 100, 100);
    ref->setPosition(50, 50, 0);
    Sprite* item = box("item", 10, 10);
    layout.addComponentEntry(item, "item", ref, 10, false, 0, 0, 0);
    // The reference's right edge: 50 + 100.
    EXPECT_FLOAT_EQ(item->x, 150.0f);
    // The entry for item stays behind with a reference that no longer exists, and the relayout
    // must not read it.
    container->destroyChild(ref);
    layout.relayout();
    // Against the 480 x 320 container (its own parent: corner at 0).
    EXPECT_FLOAT_EQ(item->x, 480.0f);
    EXPECT_FLOAT_EQ(item->y, 320.0f);
}

TEST_F(LayoutManagerTest, ADestroyedComponentLeavesTheEntriesThroughItsDeletedProperty)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    Sprite* b = box("b", 10, 10);
    layout.addComponent(a, "a", 6, false, 0, 0, 0);
    layout.addComponent(b, "b", 6, false, 0, 0, 0);
    // Starts a one-second tween that writes into the entry's offset and is still running when the
    // component is destroyed.
    layout.animateOffset("a", -1, 1.0f, 10, 0, 0);
    // The sprite is destroyed without telling the manager, which has to notice the death and drop
    // the entry by itself.
    container->destroyChild(a);
    EXPECT_EQ(layout.getEntry("a"), nullptr);
    EXPECT_NE(layout.getEntry("b"), nullptr);
    EXPECT_EQ(layout.entryNames(), std::vector<std::string>({ "b" }));
    // The offset tween that wrote into the entry went with it.
    advance(1.2f);
    lateFrame();
}

TEST_F(LayoutManagerTest, AnimateOffsetAnimatesOnlyTheAxesThatMove)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    layout.addComponent(a, "a", 6, false, 5, 5, 0);
    layout.animateOffset("a", -1, 0.5f, 0, 20, 0);
    const LayoutEntry* entry = layout.getEntry("a");
    ASSERT_NE(entry, nullptr);
    // The animator finds a tween by the address of the field it writes, so the entry must stay at
    // the same address while it is animated.
    EXPECT_TRUE(defaultAnimator().isAnimatingField(manager.get(), &entry->offsetY, true));
    EXPECT_FALSE(defaultAnimator().isAnimatingField(manager.get(), &entry->offsetX, true));
    advance(0.6f);
    lateFrame();
    // The given values are added to the current offset: 5 + 20 = 25.
    EXPECT_FLOAT_EQ(entry->offsetY, 25.0f);
    EXPECT_FLOAT_EQ(a->y, 25.0f);
    EXPECT_FLOAT_EQ(a->x, 5.0f);
    // A second animation starts where the first ends.
    layout.animateOffset("a", -1, 1.0f, 10, 0, 0);
    // The animation before runs from 5 to 15. This one adds its 10 to that end and, having no
    // duration, is at 25 after a tenth of a second instead of waiting out the full second.
    layout.animateOffset("a", -1, 0.0f, 10, 0, 0);
    advance(0.1f);
    EXPECT_FLOAT_EQ(entry->offsetX, 25.0f);
}

TEST_F(LayoutManagerTest, AFixedPositionNeedsBothAxes)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    layout.addComponent(a, "a", 6, false, 5, 5, 0);
    LayoutEntry* entry = layout.getEntry("a");
    // With y still unset, the pair is ignored and the anchored x of 5 stays.
    entry->fixedX = 100.0f;
    layout.relayout();
    EXPECT_FLOAT_EQ(a->x, 5.0f);
    entry->fixedY = 60.0f;
    layout.relayout();
    EXPECT_FLOAT_EQ(a->x, 100.0f);
    EXPECT_FLOAT_EQ(a->y, 60.0f);
    // A complete fixed position counts as an edit.
    EXPECT_TRUE(layout.hasEdits());
}

TEST_F(LayoutManagerTest, ShowAndHideFadeComponentsWithoutTransitions)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    layout.addComponent(a, "a", 6, false, 0, 0, 0);
    layout.playHideAnimation(a, 0.5f);
    advance(0.25f);
    EXPECT_GT(a->alpha, 0.0f);
    EXPECT_LT(a->alpha, 1.0f);
    // 0.55 seconds in all, past the end of the half-second fade.
    advance(0.3f);
    EXPECT_FLOAT_EQ(a->alpha, 0.0f);
    // A duration of zero sets the alpha within the call, so it is checked without advancing time.
    layout.playShowAnimation(a, 0.0f);
    EXPECT_FLOAT_EQ(a->alpha, 1.0f);
    EXPECT_TRUE(a->visible);
    // A null component must be accepted and ignored.
    layout.playShowAnimation(nullptr, 1.0f);
}

TEST_F(LayoutManagerTest, ASlowerFadeDoesNotReplaceOneThatAlreadyArrivesInTime)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    a->setAlpha(0.0f);
    layout.addComponent(a, "a", 6, false, 0, 0, 0);
    layout.playShowAnimation(a, 0.2f);
    // If this fade took over, the component would still be partly transparent after 0.3 seconds;
    // the first one arrives at 0.2.
    layout.playShowAnimation(a, 2.0f);
    advance(0.3f);
    EXPECT_FLOAT_EQ(a->alpha, 1.0f);
}

TEST_F(LayoutManagerTest, RelayoutMovesComponentsWithAMoveDurationByTween)
{
    LayoutManager& layout = make();
    Sprite* a = box("a", 10, 10);
    // The last argument is the move duration in seconds, used by later relayouts but not by the
    // first placement.
    layout.addComponent(a, "a", 6, false, 0, 0, 1.0f);
    // The first placement jumps.
    EXPECT_FLOAT_EQ(a->x, 0.0f);
    layout.getEntry("a")->offsetX = 100.0f;
    layout.relayout();
    // Right after the relayout the component is still on its way, since the tween needs time to
    // pass.
    EXPECT_LT(a->x, 100.0f);
    advance(1.1f);
    EXPECT_FLOAT_EQ(a->x, 100.0f);
}

TEST_F(LayoutManagerTest, ALayoutScaleOfZeroIsRefused)
{
    LayoutManager& layout = make(true);
    layout.layoutScale = 0.0f;
    Sprite* a = box("a", 10, 10);
    layout.addComponent(a, "a", 6, false, 5, 5, 0);
    DisplayObject* root = layout.getRoot();
    // Dividing 480 by the scale of zero would give an infinite width; the root behaves as if the
    // scale were 1.
    EXPECT_TRUE(std::isfinite(root->width));
    EXPECT_FLOAT_EQ(root->scaleX, 1.0f);
}

TEST_F(LayoutManagerTest, EditPropertyNamesJoinModelNameAndAxis)
{
    // These names are the keys of the saved edits, so a change of their form would leave stored
    // positions unmatched.
    EXPECT_EQ(LayoutManager::editPropertyName(30, "build", 'x'), "30.build.x");
    EXPECT_EQ(LayoutManager::editPropertyName(33, "build", 'y'), "33.build.y");
}

} // namespace

namespace {

TEST_F(LayoutManagerTest, DestroyingEveryComponentEmptiesTheEntriesAndTheDisplayTree)
{
    LayoutManager& layout = make();
    for (const char* name : { "a", "b", "c" })
        layout.addComponent(box(name, 10, 10), name, 6, false, 0, 0, 0);
    // The destroyed components' own deaths drop their entries while the loop runs.
    layout.destroyAllComponents();
    EXPECT_TRUE(layout.entryNames().empty());
    EXPECT_EQ(container->getNumChildren(), 0);
    // A name without an entry is ignored, even when no entries are left.
    layout.destroyComponent("nobody");
}

} // namespace
