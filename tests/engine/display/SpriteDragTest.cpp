/*
 * Tests how a sprite is dragged, hit by a ray and mapped to screen pixels. A drag starts from a
 * touch or from startDrag, follows that one finger through handleDragTouch or dragTo, and is
 * clamped to optional bounds. With inertia, the update event measures the speed during the drag
 * and moves the sprite on once the drag is cancelled, so those tests have to send frames in the
 * right order. The screen tests run on a layer whose camera is set up by hand, and both fixtures
 * reset shared state between tests.
 */
#include "DisplayTestFixture.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/ScreenMetrics.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

class SpriteDragTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // Sprites share static state, so a drag left over from one test must not reach the next.
        Sprite::resetSharedStateForTests();
    }
    static InputEvent touch(int id, std::uint16_t phase, float px, float py)
    {
        InputEvent record;
        record.index = static_cast<std::int16_t>(id);
        record.phase = phase;
        record.x = px;
        record.y = py;
        return record;
    }
    // Stands for one frame of the game loop: inertia advances only when this global event is
    // dispatched.
    static void frame()
    {
        Event event(GlobalEvent::updateEvent, nullptr);
        GlobalEvents::dispatchEvent(&event);
    }
};

TEST_F(SpriteDragTest, MovesFollowTheDragFingerAndIgnoreOthers)
{
    DisplayObject root;
    Sprite* sprite = new Sprite();
    root.addChild(sprite);
    sprite->setPosition(5, 5, 0);
    sprite->setDraggable(true);
    sprite->startDrag(1, { 10, 10 });
    InputEvent move = touch(1, InputEvent::TOUCH_MOVED, 30, 15);
    // The sprite keeps its distance to the finger. The finger went from (10, 10) to (30, 15), so
    // the sprite moves from (5, 5) by (20, 5) to (25, 10).
    EXPECT_TRUE(sprite->handleDragTouch(&move));
    EXPECT_EQ(sprite->x, 25.0f);
    EXPECT_EQ(sprite->y, 10.0f);
    InputEvent other = touch(2, InputEvent::TOUCH_MOVED, 90, 90);
    EXPECT_FALSE(sprite->handleDragTouch(&other));
    // The right finger, but with a phase that dragging does not handle: the event is not consumed
    // and the sprite stays where it is.
    InputEvent odd = touch(1, 4, 90, 90);
    EXPECT_FALSE(sprite->handleDragTouch(&odd));
    EXPECT_EQ(sprite->x, 25.0f);
    EventLog log;
    // Attached after the drag began and moved, so the log holds just the end event.
    sprite->addAnyEventListener(Functor(&log, &EventLog::hear));
    InputEvent end = touch(1, InputEvent::TOUCH_ENDED, 0, 0);
    EXPECT_TRUE(sprite->handleDragTouch(&end));
    EXPECT_EQ(log.types, std::vector<int>({ SpriteEvent::dragEnded }));
    EXPECT_EQ(sprite->getDragTouchId(), -1);
    EXPECT_FALSE(sprite->dragging);
}

TEST_F(SpriteDragTest, BoundsClampEachAxisByAnchorKind)
{
    struct Case {
        const char* name;
        PointRect bounds;
        float wantedX;
        float wantedY;
        float x;
        float y;
    };
    // The last number of the bounds chooses where their x and y lie in the allowed area. Kind 4
    // centres it: x may run over 100 ± 25 and y over 100 ± 10. For kind 2 the upper ends are 150
    // and 120, for kind 1 both are 100; kind 3 starts at x = 50 and kind 0 at y = 80. Bounds
    // without width and height do not limit the drag.
    const Case cases[] = {
        { "kind 4 low", { 100, 100, 50, 20, 4 }, 0, 0, 75, 90 },
        { "kind 4 high", { 100, 100, 50, 20, 4 }, 500, 500, 125, 110 },
        { "kind 4 inside", { 100, 100, 50, 20, 4 }, 110, 95, 110, 95 },
        { "kind 0 y below", { 100, 100, 50, 20, 0 }, 0, 0, 100, 80 },
        { "kind 1", { 100, 100, 50, 20, 1 }, 500, 500, 100, 100 },
        { "kind 2", { 100, 100, 50, 20, 2 }, 500, 500, 150, 120 },
        { "kind 3", { 100, 100, 50, 20, 3 }, 0, 0, 50, 100 },
        { "empty bounds do not clamp", { 100, 100, 0, 0, 4 }, -40, 700, -40, 700 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite;
        sprite.setDraggable(true, c.bounds, false);
        sprite.startDrag(0, { 0, 0 });
        sprite.dragTo(c.wantedX, c.wantedY);
        EXPECT_FLOAT_EQ(sprite.x, c.x);
        EXPECT_FLOAT_EQ(sprite.y, c.y);
        // A drag has to mark the local transform as changed, as otherwise the new position would
        // not be picked up.
        EXPECT_NE(sprite.flags & ObjectFlag::localTransform, 0u);
    }
}

TEST_F(SpriteDragTest, InertiaGlidesWithFrictionUntilTheStepFallsBelowATenth)
{
    Sprite sprite;
    sprite.setDraggable(true, PointRect {}, true);
    sprite.startDrag(0, { 0, 0 });
    sprite.dragTo(10, 0);
    // This frame must come before cancelDrag: it turns the move of 10 units into the speed that
    // the glide starts from.
    frame();
    sprite.cancelDrag();
    std::vector<float> steps;
    float last = sprite.x;
    // Each step is 0.8 times the one before: 8, 6.4, 5.12 and so on. The twentieth is about 0.115
    // and the next would be 0.092, below the limit, so the sprite stops long before the 60 frames
    // are over.
    for (int i = 0; i < 60; ++i) {
        frame();
        if (sprite.x == last)
            break;
        steps.push_back(sprite.x - last);
        last = sprite.x;
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 8.0f, 1e-4f);
    EXPECT_NEAR(steps[1], 6.4f, 1e-4f);
    EXPECT_NEAR(steps[2], 5.12f, 1e-4f);
    EXPECT_GE(std::fabs(steps.back()), Sprite::dragStopSpeed);
    EXPECT_EQ(sprite.dragVelocity[0], 0.0f);
    sprite.setDraggable(false);
}

TEST_F(SpriteDragTest, InertiaStopsAtTheBoundsEnd)
{
    Sprite sprite;
    // Kind 2 with width 20 lets x run from 0 to 20. The height of 0 does not make the bounds
    // empty, since the width is set.
    sprite.setDraggable(true, PointRect { 0, 0, 20, 0, 2 }, true);
    sprite.startDrag(0, { 0, 0 });
    sprite.dragTo(10, 0);
    frame();
    sprite.cancelDrag();
    frame();
    // The first glide step goes from 10 to 18. The second would reach 24.4, so it is clamped to 20
    // and the speed is cleared.
    frame();
    EXPECT_EQ(sprite.x, 20.0f);
    EXPECT_EQ(sprite.dragVelocity[0], 0.0f);
    sprite.setDraggable(false);
}

TEST_F(SpriteDragTest, RaysHitTheRectangleOnItsEdgesAndMissWhenParallel)
{
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 direction;
        bool hit;
    };
    // The rectangle covers 0 to 10 by 0 to 20 in the plane z = 0, edges included. The rays start
    // 10 units above it, so a hit has the distance 10.
    const Case cases[] = {
        { "centre", { 5, 5, 10 }, { 0, 0, -1 }, true },
        { "left edge", { 0, 5, 10 }, { 0, 0, -1 }, true },
        { "far corner", { 10, 20, 10 }, { 0, 0, -1 }, true },
        { "outside", { 11, 5, 10 }, { 0, 0, -1 }, false },
        { "parallel", { 5, 5, 10 }, { 1, 0, 0 }, false },
        { "behind", { 5, 5, 10 }, { 0, 0, 1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayObject root;
        Sprite* sprite = new Sprite();
        root.addChild(sprite);
        sprite->setWidth(10);
        sprite->setHeight(20);
        Vector3 point {};
        const float distance = sprite->intersectRay(c.start, c.direction, &point, 0, false);
        EXPECT_EQ(distance > 0.0f, c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, 10.0f, 1e-4f);
            EXPECT_NEAR(point.z, 0.0f, 1e-4f);
        }
        // Without a point to fill in, the call answers only yes or no, as 1 or -1, and not with
        // the distance.
        EXPECT_EQ(sprite->intersectRay(c.start, c.direction, nullptr, 0, false), c.hit ? 1.0f : -1.0f);
    }
}

} // namespace

namespace {

// A layer whose camera looks straight down at its plane so that one unit is one pixel.
class SpriteScreenRectTest : public DisplayTest {
protected:
    static constexpr int screenPixelsWide = 480;
    static constexpr int screenPixelsHigh = 320;
    void SetUp() override
    {
        DisplayTest::SetUp();
        Layer::resetLayerTableForTests();
        resetScreenMetricsForTests();
        setPendingScreenSize(screenPixelsWide, screenPixelsHigh);
        applyPendingScreenSize();
        layer = std::make_unique<Layer2D>();
        // Keeps the layer from refitting itself to the screen, which would undo the position,
        // scale and camera set below.
        layer->disableAutoResize();
        layer->setPosition(0, 0, 0);
        layer->setScale(1, 1, 1);
        Camera* camera = layer->getCamera();
        const float w = static_cast<float>(getScreenSize()[0]);
        const float h = static_cast<float>(getScreenSize()[1]);
        camera->setViewportSize(w, h, 0, 0);
        // At this height half the field of view covers exactly h / 2 units of the plane z = 0, so
        // the full view height is h units over h pixels. The pixel numbers in the tests rest on
        // this.
        camera->setPosition(w / 2, h / 2, (h / 2) / Layer2D::halfFieldTangent);
        camera->lookAt(w / 2, h / 2, 0);
        camera->update();
        screenWidth = getScreenSize()[0];
    }
    void TearDown() override
    {
        // The layer goes before the layer table and the screen metrics are reset, so it is not
        // destroyed against cleared state.
        layer.reset();
        Layer::resetLayerTableForTests();
        resetScreenMetricsForTests();
        DisplayTest::TearDown();
    }
    Sprite* sprite(float px, float py, float w, float h, float degrees)
    {
        auto* s = new Sprite();
        layer->addChild(s);
        s->setPosition(px, py, 0);
        s->setWidth(w);
        s->setHeight(h);
        s->setRotation(0, 0, degrees);
        // The setters only mark the sprite as changed. The pending changes are processed and the
        // world transform is computed here, so that getScreenRect and hit tests see the final
        // placement.
        Object3D::processInvalidationLists();
        s->updateWorldTransform();
        return s;
    }
    std::unique_ptr<Layer2D> layer;
    int screenWidth = 0;
};

TEST_F(SpriteScreenRectTest, AxisAlignedSpritesGetTheirPixelsRotatedOnesNone)
{
    PixelRect rect;
    ASSERT_TRUE(sprite(10, 20, 30, 40, 0)->getScreenRect(rect));
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.width, 30);
    EXPECT_EQ(rect.height, 40);
    // A rotated sprite does not cover an upright pixel rectangle, so the call reports failure
    // instead of a bounding box.
    EXPECT_FALSE(sprite(10, 20, 30, 40, 30)->getScreenRect(rect));
}

TEST_F(SpriteScreenRectTest, RectanglesAreCutAtTheScreenEdges)
{
    struct Case {
        const char* name;
        float x;
        float w;
        int expectedX;
        int expectedWidth;
    };
    // The right edge is cut to the screen width, so with 480 pixels 180 remain. On the left, 20 of
    // the 50 units lie outside, which moves x to 0 and leaves 30.
    const Case cases[] = {
        { "past the right edge", 300, 1000, 300, screenWidth - 300 },
        { "past the left edge", -20, 50, 0, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelRect rect;
        ASSERT_TRUE(sprite(c.x, 10, c.w, 10, 0)->getScreenRect(rect));
        EXPECT_EQ(rect.x, c.expectedX);
        EXPECT_EQ(rect.width, c.expectedWidth);
    }
}

TEST_F(SpriteScreenRectTest, SpriteWhollyLeftOfTheScreenIsEmpty)
{
    PixelRect rect;
    // A sprite outside the screen still succeeds, with an empty rectangle; false is the answer for
    // a rotated sprite.
    ASSERT_TRUE(sprite(-500, 10, 100, 10, 0)->getScreenRect(rect));
    EXPECT_TRUE(rect.isFullyClipped());
}

} // namespace

namespace {

TEST_F(SpriteScreenRectTest, TouchOnTheSpriteStartsADragAndSecondFingersAreIgnored)
{
    Sprite* s = sprite(100, 100, 50, 50, 0);
    s->setDraggable(true);
    EventLog log;
    s->addAnyEventListener(Functor(&log, &EventLog::hear));
    RayInputEvent miss;
    miss.phase = InputEvent::TOUCH_BEGAN;
    // The sprite covers 100 to 150 on both axes, so a ray straight down at (10, 10) passes it and
    // starts no drag.
    miss.ray = { { 10, 10, 100 }, { 0, 0, -1 } };
    EXPECT_FALSE(s->handleDragTouch(&miss));
    RayInputEvent press;
    press.index = 3;
    press.phase = InputEvent::TOUCH_BEGAN;
    press.x = 120;
    press.y = 110;
    press.ray = { { 120, 110, 100 }, { 0, 0, -1 } };
    EXPECT_EQ(s->hitTest(&press, false, press.x, press.y), 1);
    EXPECT_TRUE(s->handleDragTouch(&press));
    EXPECT_EQ(s->getDragFinger(), 3);
    // A copy that differs only in its finger index: it hits the sprite just as well and is refused
    // solely because finger 3 already holds the drag.
    RayInputEvent second = press;
    second.index = 4;
    EXPECT_FALSE(s->handleDragTouch(&second));
    EXPECT_EQ(log.types, std::vector<int>({ SpriteEvent::dragStarted }));
}

} // namespace
