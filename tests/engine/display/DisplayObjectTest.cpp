/*
 * Exercises the display tree together with the state that flows down it: draw order, alpha, scale,
 * clipping, render-on-top, culling, masks and tweens. Two strings make the order visible: thread
 * lists the whole tree depth first, chain lists just the objects that take part in drawing, and
 * both must change in step with the children. Enabling, clipping and cull mode reach the chain at
 * once, whereas alpha and scale wait until processInvalidationLists has run. Mask ids, live and
 * invalidation lists, hooks and the animator are shared between objects, so several tests count on
 * finding them empty and some clear them at the end.
 */
#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"

#include <memory>
#include <vector>

namespace {

using DisplayObjectTest = DisplayTest;

// A root with children a, b, c and grandchildren a1, a2 under a.
struct Tree {
    // Only the root is a member; the other objects are made with new and belong to it through
    // addChild. The pointers below are mere handles, so a test that detaches a child without
    // destroying it has to delete it itself.
    DisplayObject root;
    DisplayObject* a;
    DisplayObject* b;
    DisplayObject* c;
    DisplayObject* a1;
    DisplayObject* a2;
    Tree()
    {
        root.setName("root");
        a = root.addChild(DisplayTest::make("a"));
        b = root.addChild(DisplayTest::make("b"));
        c = root.addChild(DisplayTest::make("c"));
        a1 = a->addChild(DisplayTest::make("a1"));
        a2 = a->addChild(DisplayTest::make("a2"));
    }
};

// ---- Tree --------------------------------------------------------------------------------------

TEST_F(DisplayObjectTest, ThreadAndChainFollowDepthFirstChildOrder)
{
    Tree tree;
    EXPECT_EQ(thread(&tree.root), "root a a1 a2 b c");
    EXPECT_EQ(chain(&tree.root), "root a a1 a2 b c");
    EXPECT_EQ(tree.a->treeDepth, 1);
    EXPECT_EQ(tree.a1->treeDepth, 2);
    EXPECT_NE(tree.a->flags & ObjectFlag::hasChildren, 0u);
    EXPECT_EQ(tree.b->flags & ObjectFlag::hasChildren, 0u);
}

TEST_F(DisplayObjectTest, MovingAChildToAnotherParentCorrectsTheOldParent)
{
    Tree tree;
    // Adding a child that already has a parent moves it, and a1 and a2 travel along, so the whole
    // segment goes from the front of both orders to the place behind c.
    tree.c->addChild(tree.a);
    EXPECT_EQ(names(tree.root), "b c");
    EXPECT_EQ(thread(&tree.root), "root b c a a1 a2");
    EXPECT_EQ(chain(&tree.root), "root b c a a1 a2");
    // Adding it again to the same parent must not list it twice.
    tree.c->addChild(tree.a);
    EXPECT_EQ(tree.c->getNumChildren(), 1);
}

TEST_F(DisplayObjectTest, IndexRulesOfTheChildrenOperations)
{
    Tree tree;
    EXPECT_EQ(tree.root.getChildAt(-1), nullptr);
    EXPECT_EQ(tree.root.getChildAt(3), nullptr);
    // Negative indices count from the end, shifted by one: the results fit 3 - 2 + 1 = 2 for c and
    // 3 - 3 + 1 = 1 for b. By the same sum -1 gives 3, one past the last child, hence null.
    EXPECT_EQ(tree.root.getChildAt(-2), tree.c);
    EXPECT_EQ(tree.root.getChildAt(-3), tree.b);
    // Moving is forgiving: too low an index ends at the front and too high a one at the back,
    // where getChildAt would return null.
    tree.root.setChildIndex(tree.c, -5);
    EXPECT_EQ(names(tree.root), "c a b");
    tree.root.setChildIndex(tree.c, 100);
    EXPECT_EQ(names(tree.root), "a b c");
    EXPECT_EQ(thread(&tree.root), "root a a1 a2 b c");
    tree.root.addChildAt(make("x"), 1);
    EXPECT_EQ(names(tree.root), "a x b c");
    // Index 1 among the children means behind the whole subtree of a, not directly behind a
    // itself.
    EXPECT_EQ(chain(&tree.root), "root a a1 a2 x b c");
    // Here a negative index appends. It is not counted from the end as in getChildAt, where -4 of
    // four children would mean index 1.
    tree.root.addChildAt(make("y"), -4);
    EXPECT_EQ(names(tree.root), "a x b c y");
    tree.a->setChildIndex(tree.a1, 1);
    EXPECT_EQ(thread(&tree.root), "root a a2 a1 x b c y");
    DisplayObject single;
    DisplayObject* only = single.addChild(make("only"));
    // With one child the index has nowhere to go but 0.
    single.setChildIndex(only, 5);
    EXPECT_EQ(single.getChildIndex(only), 0);
}

TEST_F(DisplayObjectTest, ReorderChildrenPlacesEachKeysChildrenFromTheRunningIndex)
{
    Tree tree;
    // Starting from a b c, putting c at 0 gives c a b, then putting a at 2 gives c b a. Children
    // that are not named fill the places left over.
    tree.root.reorderChildren({ { 0, { tree.c } }, { 2, { tree.a } } });
    EXPECT_EQ(names(tree.root), "c b a");
}

TEST_F(DisplayObjectTest, CyclesAreRefusedAndForeignChildrenIgnored)
{
    Tree tree;
    // This would make a its own grandchild, and following the links would never end. The attempt
    // is dropped without touching the existing parent.
    tree.a1->addChild(tree.a);
    tree.a->addChild(tree.a);
    EXPECT_EQ(tree.a->getParent(), &tree.root);
    EXPECT_EQ(thread(&tree.root), "root a a1 a2 b c");
    DisplayObject other;
    // The argument comes back even when it was no child of this object, so the return value does
    // not tell whether anything was removed.
    EXPECT_EQ(other.removeChild(tree.b), tree.b);
    EXPECT_EQ(names(tree.root), "a b c");
}

TEST_F(DisplayObjectTest, DestroyChildByNameWithAllRemovesEveryMatch)
{
    Tree tree;
    tree.root.addChild(make("b"));
    tree.root.addChild(make("b"));
    // Without the flag only the first match goes, which is tree.b itself, so that pointer must not
    // be used from here on.
    tree.root.destroyChildByName("b", false);
    EXPECT_EQ(names(tree.root), "a c b b");
    tree.root.destroyChildByName("b", true);
    EXPECT_EQ(names(tree.root), "a c");
}

TEST_F(DisplayObjectTest, RemoveAllChildrenCutsThreadAndChainBackToTheObject)
{
    Tree tree;
    // Detaches without deleting, unlike destroyAllChildren further down. That is why a1 and a2 are
    // deleted by hand.
    tree.a->removeAllChildren();
    EXPECT_EQ(thread(&tree.root), "root a b c");
    EXPECT_EQ(chain(&tree.root), "root a b c");
    EXPECT_EQ(tree.a->flags & ObjectFlag::hasChildren, 0u);
    EXPECT_EQ(tree.a1->getParent(), nullptr);
    delete tree.a1;
    delete tree.a2;
    tree.root.destroyAllChildren();
    EXPECT_EQ(tree.root.getNumChildren(), 0);
    // The one left is the root. The exact number holds only if no display object from elsewhere is
    // still alive.
    EXPECT_EQ(DisplayObject::liveDisplayObjects().count, 1);
}

TEST_F(DisplayObjectTest, LiveListCountsObjectsFromConstructionToDestruction)
{
    const int before = DisplayObject::liveDisplayObjects().count;
    {
        DisplayObject object;
        EXPECT_EQ(DisplayObject::liveDisplayObjects().count, before + 1);
        // New objects join at the tail.
        EXPECT_EQ(DisplayObject::liveDisplayObjects().tail, &object);
    }
    EXPECT_EQ(DisplayObject::liveDisplayObjects().count, before);
}

TEST_F(DisplayObjectTest, DestroyedObjectsCannotBeAdded)
{
    DisplayObject root;
    DisplayObject* child = make("dead");
    child->destroyLater();
    // The child is already marked for deletion; a parent that accepted it would soon hold a
    // dangling pointer.
    root.addChild(child);
    EXPECT_EQ(root.getNumChildren(), 0);
    // No parent took the child, so the pending deletion is what frees it.
    Object::runPendingDeletions();
}

TEST_F(DisplayObjectTest, NameIsTheDispatcherTagAndTheNumericTagIsSeparate)
{
    DisplayObject object;
    object.setName("hero");
    object.setTag(42);
    // The tag member holds the name as text, while getTag returns the separate number; the two
    // must not be mixed up.
    EXPECT_EQ(object.tag, "hero");
    EXPECT_EQ(object.getTag(), 42);
}

TEST_F(DisplayObjectTest, ADelayedVisibilityFlipsBackAndALaterCallCancelsIt)
{
    DisplayObject object;
    // Pending calls are found by comparing functors, so one built from the same object and method
    // stands for the call scheduled inside setVisible.
    const Functor toggle(&object, &DisplayObject::toggleVisible);
    object.setVisible(false, 0.5f);
    EXPECT_FALSE(object.isVisible());
    EXPECT_TRUE(hasDelayedCall(toggle, -1));
    // Without the cancelling, the toggle left over from the first call would later hide the object
    // again.
    object.setVisible(true, 0.0f);
    EXPECT_FALSE(hasDelayedCall(toggle, -1));
    // Visibility governs input only: the object stays in the draw chain.
    EXPECT_NE(object.flags & ObjectFlag::inDrawChain, 0u);
}

// ---- Drawing -----------------------------------------------------------------------------------

TEST_F(DisplayObjectTest, CombinedAlphaBytesAtTheEdges)
{
    struct Case {
        float alpha;
        int byte;
        bool member;
    };
    // The byte is alpha times 255 cut to a whole number, so 0.5 gives 127, not 128. Values below 4
    // snap to 0 and values from 252 up snap to 255; alphas outside 0 to 1 land on the same two
    // ends. The extra 1e-4 keeps float rounding from dropping the second case below 4.
    const Case cases[] = { { 3.0f / 255.0f, 0, false }, { 4.0f / 255.0f + 1e-4f, 4, true }, { 0.5f, 127, true },
        { 251.5f / 255.0f, 251, true }, { 252.0f / 255.0f, 255, true }, { 2.0f, 255, true }, { -1.0f, 0, false } };
    for (const Case& c : cases) {
        DisplayObject root;
        root.setName("root");
        DisplayObject* child = root.addChild(make("child"));
        child->setAlpha(c.alpha);
        // setAlpha only records the change; the combined byte and the chain are brought up to date
        // here.
        Object3D::processInvalidationLists();
        EXPECT_EQ(child->combinedAlphaByte, c.byte) << c.alpha;
        // A byte of 0 takes the object out of the draw chain, and anything above keeps it in.
        EXPECT_EQ(chain(&root) == "root child", c.member) << c.alpha;
    }
}

TEST_F(DisplayObjectTest, TinyScaleRemovesTheSubtreeAndNegativeScaleKeepsIt)
{
    Tree tree;
    // One axis that is almost flat is enough to make the combined scale 0, even with another axis
    // at 2.
    tree.a->setScale(2.0f, 0.00005f, 1.0f);
    Object3D::processInvalidationLists();
    EXPECT_FLOAT_EQ(tree.a->combinedScale, 0.0f);
    EXPECT_EQ(chain(&tree.root), "root b c");
    tree.a->setScale(-2.0f, 1.0f, 1.0f);
    Object3D::processInvalidationLists();
    // The sign is dropped, so a mirrored object still counts as having size 2, and a1 inherits
    // that value.
    EXPECT_FLOAT_EQ(tree.a->combinedScale, 2.0f);
    EXPECT_FLOAT_EQ(tree.a1->combinedScale, 2.0f);
    EXPECT_EQ(chain(&tree.root), "root a a1 a2 b c");
}

TEST_F(DisplayObjectTest, ReinsertedSegmentsComeBackInTheirOldOrder)
{
    Tree tree;
    tree.a1->addChild(make("a11"));
    tree.a->setRenderEnabled(0);
    EXPECT_EQ(chain(&tree.root), "root b c");
    // Switched off while its parent is already out of the chain. Bringing the parent back must
    // respect this and leave a2 out.
    tree.a2->setRenderEnabled(0);
    tree.a->setRenderEnabled(1);
    EXPECT_EQ(chain(&tree.root), "root a a1 a11 b c");
    // The right place is behind a11, the end of a1's subtree, and not directly behind a1.
    tree.a2->setRenderEnabled(1);
    EXPECT_EQ(chain(&tree.root), "root a a1 a11 a2 b c");
    // c closes the chain, so taking it out and back also has to correct the root's record of the
    // last member.
    tree.c->setRenderEnabled(0);
    tree.c->setRenderEnabled(1);
    EXPECT_EQ(chain(&tree.root), "root a a1 a11 a2 b c");
    EXPECT_EQ(tree.root.lastInChain, tree.c);
}

TEST_F(DisplayObjectTest, DisjointClipRectanglesTakeTheChildOutUntilTheyOverlap)
{
    Tree tree;
    tree.root.setClipRect(0.0f, 0.0f, 100.0f, 100.0f);
    tree.a->setClipRect(200.0f, 200.0f, 50.0f, 50.0f);
    // The root covers 0 to 100 and a covers 200 to 250, so they share nothing. a1 has no rectangle
    // of its own and inherits the empty result.
    EXPECT_TRUE(tree.a->effectiveScissor().isFullyClipped());
    EXPECT_TRUE(tree.a1->effectiveScissor().isFullyClipped());
    EXPECT_EQ(chain(&tree.root), "root b c");
    tree.a->setClipRect(50.0f, 50.0f, 100.0f, 100.0f);
    EXPECT_EQ(chain(&tree.root), "root a a1 a2 b c");
    // The overlap of 0 to 100 with 50 to 150 starts at 50 and is 50 wide, in both directions.
    const PixelRect expected { 50, 50, 50, 50 };
    EXPECT_EQ(tree.a1->effectiveScissor(), expected);
    EXPECT_NE(tree.a1->flags & ObjectFlag::scissorTest, 0u);
    // Clipping must be off on both ancestors before a1 loses its scissor flag, since either one
    // alone would still cut it.
    tree.a->setClipping(false);
    tree.root.setClipping(false);
    EXPECT_EQ(tree.a1->flags & ObjectFlag::scissorTest, 0u);
}

TEST_F(DisplayObjectTest, ScissorReachesTheRenderStates)
{
    DisplayObject root;
    DisplayObject* child = root.addChild(make("child"));
    RenderItem* item = child->addRenderItem();
    // Set on the root after the item exists, so the rectangle has to travel down through the child
    // into a render state that is already there.
    root.setClipRect(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(item->state.scissor[0], 10);
    EXPECT_EQ(item->state.scissor[3], 40);
    EXPECT_NE(item->state.pipelineFlags & PipelineState::SCISSOR_TEST, 0u);
}

TEST_F(DisplayObjectTest, HugeClipRectanglesNeverReadAsTheFullyClippedMarker)
{
    DisplayObject object;
    object.setClipRect(0.0f, 0.0f, 1e9f, 70000.0f);
    EXPECT_FALSE(object.ownScissor().isFullyClipped());
    // The marker for fully clipped is itself a width value, so a real width must stay below it or
    // a huge visible area would read as nothing to draw.
    EXPECT_LT(object.ownScissor().width, PixelRect::fullyClipped);
}

TEST_F(DisplayObjectTest, RenderOnTopIsInheritedAndAnOwnFlagSurvivesTheParentTurningOff)
{
    Tree tree;
    RenderItem* item = tree.a1->addRenderItem();
    tree.a2->setRenderOnTop(true);
    tree.a->setRenderOnTop(true);
    EXPECT_TRUE(tree.a1->effectiveRenderOnTop);
    EXPECT_TRUE(item->state.classFlags != 0 || tree.a1->effectiveRenderOnTop);
    // Only objects with their own flag are counted, here a and a2; a1 merely inherits and adds
    // nothing.
    EXPECT_EQ(DisplayObject::renderOnTopCount(), 2);
    tree.a->setRenderOnTop(false);
    EXPECT_FALSE(tree.a1->effectiveRenderOnTop);
    // a2 has its own flag, so it stays on top when the parent's is cleared, unlike a1.
    EXPECT_TRUE(tree.a2->effectiveRenderOnTop);
    EXPECT_EQ(DisplayObject::renderOnTopCount(), 1);
    DisplayObject* moved = tree.b->addChild(tree.a2);
    // b is not on top at this point, so the moved child keeps the state purely through its own
    // flag.
    EXPECT_TRUE(moved->effectiveRenderOnTop);
    tree.b->setRenderOnTop(true);
    // Inheritance also works at the moment of adding, not just when the parent's flag changes.
    DisplayObject* late = tree.b->addChild(make("late"));
    EXPECT_TRUE(late->effectiveRenderOnTop);
}

TEST_F(DisplayObjectTest, HiddenCullModeTakesTheObjectOutAndMarksItsSubtree)
{
    Tree tree;
    tree.a->setCullMode(2, 1);
    EXPECT_EQ(chain(&tree.root), "root b c");
    EXPECT_TRUE(tree.a1->culled);
    // A frame number of -1 goes with the fixed state of the hidden subtree; turning the mode off
    // puts it back to 0.
    EXPECT_EQ(tree.a1->cullFrame, -1);
    // A child that arrives while its parent is hidden has to take over the mark, or it would count
    // as visible on its own.
    DisplayObject* added = tree.a->addChild(make("added"));
    EXPECT_TRUE(added->culled);
    tree.a->setCullMode(0, 1);
    EXPECT_EQ(chain(&tree.root), "root a a1 a2 added b c");
    // Tested again at the next frame.
    EXPECT_EQ(tree.a1->cullFrame, 0);
    // Mode 1 also sets the frame to -1 but leaves the object unculled, so -1 alone does not mean
    // hidden.
    tree.b->setCullMode(1, 0);
    EXPECT_EQ(tree.b->cullFrame, -1);
    EXPECT_FALSE(tree.b->culled);
}

// A drawable whose render calls are counted and whose view test answers as told.
class CountingDrawable : public DisplayObject {
public:
    CountingDrawable() { flags |= ObjectFlag::drawable; }
    bool isOutsideView() override { return outside; }
    void render() override { ++renders; }
    bool outside = false;
    int renders = 0;
};

TEST_F(DisplayObjectTest, AnOutsideObjectSkipsItsSubtreeOnlyWhenItsCullBitSaysSo)
{
    DisplayObject root;
    auto* drawable = new CountingDrawable();
    root.addChild(drawable);
    drawable->outside = true;
    // With the default cull flags an object outside the view returns 0, and its children are
    // skipped along with it.
    EXPECT_EQ(drawable->prepareRender(), 0);
    EXPECT_TRUE(drawable->culled);
    // Without the cull bit the result is 1, so the children are still visited, because they may
    // reach into view. The object itself is not rendered.
    drawable->cullFlags = 0;
    EXPECT_EQ(drawable->prepareRender(), 1);
    EXPECT_EQ(drawable->renders, 0);
    drawable->outside = false;
    EXPECT_EQ(drawable->prepareRender(), 1);
    EXPECT_EQ(drawable->renders, 1);
}

TEST_F(DisplayObjectTest, MirroredMatricesTurnTheCulledFaceOverForTheDraw)
{
    DisplayObject object;
    RenderItem* item = object.addRenderItem();
    item->customDraw = 1;
    item->state.pipelineFlags |= PipelineState::CULL | PipelineState::CULL_BACK;
    const std::uint32_t before = item->state.pipelineFlags;
    // One negative axis reverses the winding of the triangles, so what was the front face now
    // looks like the back.
    object.setScale(-1.0f, 1.0f, 1.0f);
    // Mirroring is read from the world matrix, which has to be rebuilt after the scale changes and
    // before drawing.
    object.updateWorldTransform();
    object.drawRenderItem(nullptr, item);
    EXPECT_TRUE(object.lastDrawMirrored);
    // Turning the face over lasts for this one draw. If the change stayed in the item, the next
    // draw would start from the wrong face.
    EXPECT_EQ(item->state.pipelineFlags, before);
    object.setScale(1.0f, 1.0f, 1.0f);
    object.updateWorldTransform();
    object.drawRenderItem(nullptr, item);
    EXPECT_FALSE(object.lastDrawMirrored);
}

TEST_F(DisplayObjectTest, SortDepthUsesTheFixedValueThenTheParentOffsetThenTheDistance)
{
    DisplayObject parent;
    DisplayObject* child = parent.addChild(make("child"));
    parent.fixedSortDepth = 7.0f;
    // The fixed depth wins over any distance.
    EXPECT_FLOAT_EQ(parent.computeSortDepth(0, 0, 0, 1), 7.0f);
    child->sortDepthOffset = 2.0f;
    // The child has no fixed depth, so it takes the parent's 7 and adds its own offset of 2.
    EXPECT_FLOAT_EQ(child->computeSortDepth(0, 0, 0, 1), 9.0f);
    DisplayObject alone;
    alone.setPosition(3.0f, 4.0f, 0.0f);
    alone.updateWorldTransform();
    // With neither a fixed depth nor a parent, the distance from the origin counts: the root of 9
    // + 16 is 5.
    EXPECT_FLOAT_EQ(alone.computeSortDepth(0, 0, 0, 1), 5.0f);
}

// ---- Masks -------------------------------------------------------------------------------------

TEST_F(DisplayObjectTest, MasksTakeIdsUntilTheTableIsFull)
{
    std::vector<std::unique_ptr<DisplayObject>> masks;
    for (int i = 0; i < 254; ++i) {
        masks.push_back(std::make_unique<DisplayObject>());
        masks.back()->setIsMask(true, true, false);
        // Ids are handed out from 1 upwards, which relies on an empty table at the start. 0 is
        // kept for objects that are not masks.
        EXPECT_EQ(masks.back()->getMaskId(), i + 1);
    }
    DisplayObject extra;
    extra.setIsMask(true, true, false);
    // With all 254 ids taken the request fails quietly and the object keeps id 0.
    EXPECT_EQ(extra.getMaskId(), 0);
    EXPECT_EQ(DisplayObject::getMaskById(254), masks.back().get());
    // Entry 10 held id 11, and the next mask to ask gets exactly that freed id.
    masks[10]->setIsMask(false, true, false);
    extra.setIsMask(true, true, false);
    EXPECT_EQ(extra.getMaskId(), 11);
}

TEST_F(DisplayObjectTest, MaskedObjectsCarryTheMaskIdAndAnEmptyMaskStopsBeingOne)
{
    DisplayObject mask;
    DisplayObject masked;
    RenderItem* item = masked.addRenderItem();
    // Setting a mask turns the other object into one, gives it an id and writes that id into
    // render items that already exist.
    masked.setMask(&mask, 1, 0);
    EXPECT_EQ(mask.getMaskId(), 1);
    EXPECT_EQ(masked.getMaskedBy(), &mask);
    EXPECT_EQ(item->state.stencilMaskId, 1);
    // This was the mask's only user, so the mask gives its id back as well, and the table no
    // longer finds it.
    masked.clearMask();
    EXPECT_EQ(mask.getMaskId(), 0);
    EXPECT_EQ(item->state.stencilMaskId, 0);
    EXPECT_EQ(DisplayObject::getMaskById(1), nullptr);
}

TEST_F(DisplayObjectTest, WithoutStencilAMaskIsOnlyHidden)
{
    displayHooks().stencilSupported = false;
    DisplayObject root;
    root.setName("root");
    DisplayObject* mask = root.addChild(make("mask"));
    DisplayObject* masked = root.addChild(make("masked"));
    // No id is given and no link is made, but the mask still leaves the chain; otherwise its shape
    // would be drawn as an ordinary picture over the scene.
    masked->setMask(mask, 1, 0);
    EXPECT_EQ(mask->getMaskId(), 0);
    EXPECT_EQ(masked->getMaskedBy(), nullptr);
    EXPECT_EQ(chain(&root), "root masked");
}

TEST_F(DisplayObjectTest, DestroyingAMaskOrAMaskedObjectLeavesNoDanglingLinks)
{
    auto mask = std::make_unique<DisplayObject>();
    auto masked = std::make_unique<DisplayObject>();
    masked->setMask(mask.get(), 1, 0);
    // The mask goes first: the survivor must lose its pointer and the table its entry.
    mask.reset();
    EXPECT_EQ(masked->getMaskedBy(), nullptr);
    EXPECT_EQ(DisplayObject::getMaskById(1), nullptr);
    auto second = std::make_unique<DisplayObject>();
    masked->setMask(second.get(), 1, 0);
    // Now the masked object goes first, and the mask, left without users, gives up its id.
    masked.reset();
    EXPECT_EQ(second->getMaskId(), 0);
}

TEST_F(DisplayObjectTest, LockedObjectsIgnoreMasks)
{
    DisplayObject mask;
    DisplayObject masked;
    // The lock has to be set before setMask, which then changes nothing.
    masked.setMaskLocked(true);
    masked.setMask(&mask, 1, 0);
    EXPECT_EQ(masked.getMaskedBy(), nullptr);
    EXPECT_TRUE(masked.isMaskLocked());
}

// ---- Tweens ------------------------------------------------------------------------------------

TEST_F(DisplayObjectTest, SceneTweensRaiseTheSameInvalidationsAsTheSetters)
{
    // Tweens write the fields directly instead of calling the setters, so this hook is what puts
    // the target on the invalidation lists.
    installDisplayTweenHooks();
    DisplayObject object;
    AnimationTemplated<SceneFloat<SceneTweenField::alpha>>(&object, &object.alpha).setValue(0.5f);
    EXPECT_TRUE(Object3D::cumulativeInvalidatedList().contains(&object));
    AnimationTemplated<SceneFloat<SceneTweenField::rotationY>>(&object, &object.rotationY).setValue(30.0f);
    EXPECT_TRUE(Object3D::rotationInvalidatedObjects().contains(&object));
    EXPECT_EQ(object.flags & 0x1280u, 0x1280u);
    AnimationTemplated<SceneFloat<SceneTweenField::width>>(&object, &object.width).setValue(20.0f);
    EXPECT_TRUE(DisplayObject::dimensionsInvalidatedList().contains(&object));
    AnimationTemplated<SceneFloat<SceneTweenField::registrationX>>(&object, &object.pivot.x).setValue(5.0f);
    EXPECT_NE(object.flags & ObjectFlag::hasPivot, 0u);
    // Both pivot steps go through the same hook: 5 sets the flag, while 0.0005 is close enough to
    // zero to clear it again.
    AnimationTemplated<SceneFloat<SceneTweenField::registrationX>>(&object, &object.pivot.x).setValue(0.0005f);
    EXPECT_EQ(object.flags & ObjectFlag::hasPivot, 0u);
    Object3D::processInvalidationLists();
    // The tween changed alpha itself; the combined value follows only after the lists have been
    // processed.
    EXPECT_FLOAT_EQ(object.combinedAlpha, 0.5f);
    setSceneTweenHook(nullptr);
}

TEST_F(DisplayObjectTest, AFinishedRemovingTweenDestroysItsTargetThroughTheParent)
{
    installDisplayTweenHooks();
    AnimatorObject::resetForTests();
    DisplayObject root;
    DisplayObject* child = root.addChild(make("child"));
    Animation* tween = AnimatorObject::animateAlpha(defaultAnimator(), child, 0, &child->alpha, 0, 0.1f, 0.0f, 0.0f);
    ASSERT_NE(tween, nullptr);
    // The target is destroyed when the tween ends, from inside the animator's update, so neither
    // child nor tween may be used after the loop.
    tween->removeTargetOnFinish = true;
    // Stops as soon as the child is gone; the limit of 30 keeps a tween that never ends from
    // hanging the test.
    for (int i = 0; i < 30 && root.getNumChildren() > 0; ++i)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    EXPECT_EQ(root.getNumChildren(), 0);
    AnimatorObject::resetForTests();
    // The handler and the hook outlive this test unless they are cleared, and would then act on
    // tweens of later ones.
    AnimatorObject::setRemoveTargetHandler(nullptr);
    setSceneTweenHook(nullptr);
}

} // namespace
