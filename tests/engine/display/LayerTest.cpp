/*
 * Checks the behaviour that layers share, using Layer3D as the concrete type: slots, per-frame
 * nested queues, sizing, coordinate mapping, inheritance by children and the active light list.
 * Slots, screen metrics and UI bounds are process-wide, so the fixture resets or restores them
 * around each test. Size changes reach a layer through a global event, which is sent only after
 * the metrics and the inset rectangle have been updated. Combined values are computed when the
 * invalidation lists are processed, not when a setter is called.
 */
#include "DisplayTestFixture.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/ScreenMetrics.h"

#include <memory>
#include <vector>

namespace {

class LayerTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        Layer::resetLayerTableForTests();
        // screenMetrics() returns a reference to shared data that the tests write into, so a copy
        // is kept and put back in TearDown.
        saved_ = screenMetrics();
    }
    void TearDown() override
    {
        screenMetrics() = saved_;
        corvane::resetUIBoundsForTests();
        Layer::resetLayerTableForTests();
        DisplayTest::TearDown();
    }
    ScreenMetrics saved_;
};

// Slots 1 to 254 are handed out in order, and 0 means the layer got none.
TEST_F(LayerTest, LayersTakeSlotsFromOneAndFallBackToZeroWhenAllAreTaken)
{
    std::vector<std::unique_ptr<Layer3D>> layers;
    for (int i = 1; i <= 254; ++i) {
        layers.push_back(std::make_unique<Layer3D>());
        EXPECT_EQ(layers.back()->layerIndex(), i);
    }
    Layer3D extra;
    EXPECT_EQ(extra.layerIndex(), 0);
    EXPECT_EQ(Layer::layerAt(254), layers.back().get());
    // Element 5 was created with i = 6, so this frees slot 6. The next layer takes that gap, while
    // the extra layer made earlier keeps its index 0.
    layers[5].reset();
    EXPECT_EQ(Layer::layerAt(6), nullptr);
    Layer3D reused;
    EXPECT_EQ(reused.layerIndex(), 6);
}

// Within a frame the same key returns the same queue, and the flag reports whether the call had to
// make it. Releasing the queues ends the frame.
TEST_F(LayerTest, NestedQueuesLiveForOneFrame)
{
    Layer3D layer;
    bool created = false;
    RenderQueue* first = layer.getNestedRenderQueue(7, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(layer.getNestedRenderQueue(7, created), first);
    EXPECT_FALSE(created);
    layer.releaseRenderQueues();
    // Only the flag is checked, because a new queue may be allocated at the address of the old
    // one.
    layer.getNestedRenderQueue(7, created);
    EXPECT_TRUE(created);
}

TEST_F(LayerTest, ANewLayerFollowsTheScreenUntilItsSizeIsFixed)
{
    Layer3D layer;
    screenMetrics().stageWidth = 800.0f;
    screenMetrics().stageHeight = 600.0f;
    // The inset rectangle is published before the event goes out, so that listeners read the new
    // size and not the old one.
    corvane::uiBounds().publishInsetRect();
    GlobalEvents::dispatch(GlobalEvent::screenResized);
    EXPECT_FLOAT_EQ(layer.width, 800.0f);
    EXPECT_FLOAT_EQ(layer.height, 600.0f);
    // A fixed size switches automatic resizing off, so the 1024 wide screen below leaves the width
    // at 100.
    layer.setFixedSize(100.0f, 50.0f);
    screenMetrics().stageWidth = 1024.0f;
    corvane::uiBounds().publishInsetRect();
    GlobalEvents::dispatch(GlobalEvent::screenResized);
    EXPECT_FLOAT_EQ(layer.width, 100.0f);
    EXPECT_FALSE(layer.isAutoResize());
}

TEST_F(LayerTest, CustomViewportGivesTheCameraTheLayersOwnSize)
{
    Layer3D layer;
    // A portrait-fitted camera keeps its place: this one follows the viewport.
    layer.getCamera()->setPortraitFit(false);
    layer.x = 30.0f;
    layer.setCustomViewport();
    layer.setSize(100.0f, 50.0f);
    EXPECT_FLOAT_EQ(layer.getCamera()->getViewportWidth(), 100.0f);
    EXPECT_FLOAT_EQ(layer.getCamera()->getViewportHeight(), 50.0f);
    // The offset of 30 set above is dropped, and the camera is centred at half the width, 100 / 2
    // = 50.
    EXPECT_FLOAT_EQ(layer.x, 0.0f);
    EXPECT_FLOAT_EQ(layer.getCamera()->getPosition().x, 50.0f);
}

TEST_F(LayerTest, MappingsRoundTripAndAZeroScaleMapsToZero)
{
    Layer3D layer;
    layer.setPosition(10.0f, -20.0f, 5.0f);
    layer.setScale(2.0f, 0.5f, 4.0f);
    // Scale comes first and the position is added: 3 * 2 + 10 = 16 and 7 * 0.5 - 20 = -16.5. The
    // way back subtracts and then divides, as in (9 - 5) / 4 = 1 for z.
    const std::array<float, 2> screen = layer.layerToScreen(3.0f, 7.0f);
    EXPECT_FLOAT_EQ(screen[0], 16.0f);
    EXPECT_FLOAT_EQ(screen[1], -16.5f);
    const std::array<float, 2> back = layer.screenToLayer(screen[0], screen[1]);
    EXPECT_FLOAT_EQ(back[0], 3.0f);
    EXPECT_FLOAT_EQ(back[1], 7.0f);
    const Vector3 back3 = layer.stageToLayer3D(16.0f, -16.5f, 9.0f);
    EXPECT_FLOAT_EQ(back3.z, 1.0f);
    // Dividing by a zero scale would give infinity, so those axes map to 0. The y axis still works
    // normally: (50 + 20) / 1 = 70.
    layer.setScale(0.0f, 1.0f, 0.0f);
    const Vector3 zero = layer.screenToLayer3D(50.0f, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(zero.x, 0.0f);
    EXPECT_FLOAT_EQ(zero.y, 70.0f);
    EXPECT_FLOAT_EQ(zero.z, 0.0f);
}

TEST_F(LayerTest, ASquareLayerIsLandscape)
{
    Layer3D layer;
    layer.setFixedSize(300.0f, 300.0f);
    // Equal sides count as landscape, so exactly one of the two questions is true for any square.
    EXPECT_TRUE(layer.isLandscape());
    EXPECT_FALSE(layer.isPortrait());
}

TEST_F(LayerTest, ChildrenTakeTheLayerAndItsThreeDimensionalFlag)
{
    Layer3D layer;
    DisplayObject* child = layer.addChild(make("child"));
    // Added to a child that is already attached, so the layer and the flag have to be passed down
    // through the tree.
    DisplayObject* grandchild = child->addChild(make("grandchild"));
    EXPECT_EQ(grandchild->getLayer(), &layer);
    EXPECT_NE(grandchild->flags & ObjectFlag::inLayer3D, 0u);
    EXPECT_EQ(layer.flags & ObjectFlag::localTransform, 0u);
    EXPECT_FLOAT_EQ(layer.getShadowMapBias(), 3e-6f);
}

TEST_F(LayerTest, TheLayerIsARootOfCombinedValues)
{
    Layer3D layer;
    DisplayObject* child = layer.addChild(make("child"));
    layer.setAlpha(0.5f);
    layer.setScale(2.0f, 3.0f, 4.0f);
    // The setters above only mark the objects, and the combined values are brought up to date
    // here.
    Object3D::processInvalidationLists();
    EXPECT_FLOAT_EQ(layer.combinedAlpha, 0.5f);
    // The combined scale is a single number and equals the x factor of (2, 3, 4).
    EXPECT_FLOAT_EQ(layer.combinedScale, 2.0f);
    EXPECT_FLOAT_EQ(child->combinedAlpha, 0.5f);
}

TEST_F(LayerTest, TransitionCompleteTellsTheListeners)
{
    Layer3D layer;
    int heard = 0;
    struct Listener : ReferenceObject {
        int* count = nullptr;
        void onEvent(Event* event)
        {
            (void)event;
            ++*count;
        }
    } listener;
    listener.count = &heard;
    layer.addEventListener(Layer::transitionFinishedEvent, Functor(&listener, &Listener::onEvent));
    layer.transitionComplete();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(layer.transitionIn());
}

TEST_F(LayerTest, ActiveLightsKeepAscendingPriorityAndArrivalOrder)
{
    Layer3D layer;
    Light first(LightKind::directional);
    Light second(LightKind::point);
    Light third(LightKind::spot);
    Light* a = &first;
    Light* b = &second;
    Light* c = &third;
    layer.addActiveLight(a, 5);
    layer.addActiveLight(b, 1);
    layer.addActiveLight(c, 5);
    // Priority 1 comes first, and the two lights with priority 5 keep the order they were added
    // in. The kind of light plays no part.
    const std::vector<Light*> expected { b, a, c };
    EXPECT_EQ(layer.activeLights(), expected);
    layer.clearActiveLights();
    EXPECT_TRUE(layer.activeLights().empty());
}

} // namespace
