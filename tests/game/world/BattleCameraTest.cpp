/*
 * Feeds touches, wheel steps and pinches to an Environment over a 20 by 8 by 20 floor and checks
 * its camera, its pick and the orders that result. A touch that begins on a block stores a pick; a
 * move may cancel it, and the end of the touch turns what is left into an order, which the scene
 * hooks record as text. Some tests pass events straight to processInputEvent, others give them to
 * handleTouch and then run handleQueuedInput or update. Cells are 50 units wide, so world 525 is
 * the middle of cell 10.
 */
#include "engine/core/PinchValues.h"
#include "engine/display/Camera.h"
#include "engine/platform/GestureListener.h"
#include "game/world/Environment.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t rock = 42;

// Position and movement are given separately, and the movement is not worked out from two
// positions. A test that moves a finger must pass both, such as at[0] + 5 with a dx of 5.
InputEvent touch(std::uint16_t phase, float x, float y, float dx = 0.0f, float dy = 0.0f, std::int16_t finger = 0)
{
    InputEvent event;
    event.kind = InputEvent::TOUCH;
    event.phase = phase;
    event.index = finger;
    event.x = x;
    event.y = y;
    event.dx = dx;
    event.dy = dy;
    return event;
}

} // namespace

class BattleCameraTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        scene = std::make_unique<SceneHookRecorder>();
        environment = std::make_unique<Environment>();
        environment->getCamera()->setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
        seams->useLayer(environment.get());
        // release gives the terrain up to the environment. The member pointer taken next just
        // borrows it and dangles once TearDown resets the environment.
        environment->adoptTerrain(floorTerrain(20, 8, 20).release());
        terrain = environment->terrain;
    }
    void TearDown() override
    {
        environment.reset();
        scene.reset();
        seams.reset();
        // The pinch values are a singleton, so what a test wrote there would otherwise reach the
        // next one.
        PinchValues::resetForTests();
        WorldTest::TearDown();
    }
    Camera& camera() { return *environment->getCamera(); }
    // The camera above the floor looking down at (x, 0, z); the screen point of (x, 50, z).
    std::array<float, 2> lookDownAt(float x, float z)
    {
        camera().setPosition(x, 400.0f, z + 200.0f);
        camera().lookAt(x, 0.0f, z);
        // The projection on the next line has to use the position and direction just set, so the
        // camera is updated first.
        camera().update();
        return camera().worldToScreen(x, 50.0f, z, false);
    }
    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<SceneHookRecorder> scene;
    std::unique_ptr<Environment> environment;
    Terrain* terrain = nullptr;
};

// Moves of 0, 1 and 1.7 pixels keep the pick and 2.0 drops it, so 2 itself is already too far. The
// pick ends as none either way, used up by the order or cancelled by the move.
TEST_F(BattleCameraTest, AFingerThatMovesOnePixelStillActsTwoPixelsCancelThePick)
{
    scene->mode = ControlMode::remove;
    const std::array<float, 2> at = lookDownAt(525.0f, 525.0f);
    struct Case {
        float moved;
        bool ordered;
    };
    const Case cases[] = { { 0.0f, true }, { 1.0f, true }, { 1.7f, true }, { 2.0f, false } };
    for (const Case& c : cases) {
        scene->orders.clear();
        scene->fingers = 1;
        environment->processInputEvent(touch(InputEvent::TOUCH_BEGAN, at[0], at[1]));
        EXPECT_EQ(environment->pickKind, PickKind::blockFace) << c.moved;
        environment->processInputEvent(touch(InputEvent::TOUCH_MOVED, at[0] + c.moved, at[1], c.moved));
        scene->fingers = 0;
        environment->processInputEvent(touch(InputEvent::TOUCH_ENDED, at[0] + c.moved, at[1]));
        EXPECT_EQ(scene->orders.size(), c.ordered ? 1U : 0U) << c.moved;
        EXPECT_EQ(environment->pickKind, PickKind::none) << c.moved;
    }
    // A tap acts on the face under it, picked again when a move had cancelled the pick.
    scene->fingers = 1;
    environment->processInputEvent(touch(InputEvent::TOUCH_BEGAN, at[0], at[1]));
    environment->processInputEvent(touch(InputEvent::TOUCH_MOVED, at[0] + 5.0f, at[1], 5.0f));
    scene->fingers = 0;
    scene->orders.clear();
    environment->processInputEvent(touch(InputEvent::TOUCH_TAPPED, at[0], at[1]));
    EXPECT_EQ(scene->orders, std::vector<std::string> { "8 on 10 0 10 face 0 param 0" });
}

TEST_F(BattleCameraTest, PickingAFaceHighlightsItByModeAndOrdersNameTheCell)
{
    const std::array<float, 2> at = lookDownAt(525.0f, 525.0f);
    scene->buildable = SelectedBuildable { 54, 0 };
    struct Case {
        std::int32_t mode;
        bool highlighted;
        const char* order;
    };
    // Build passes on the selected buildable's 54 as param, while the other two modes send 0.
    // orderHero picks the same face without lighting it up.
    const Case cases[] = {
        { ControlMode::build, true, "6 on 10 0 10 face 0 param 54" },
        { ControlMode::remove, true, "8 on 10 0 10 face 0 param 0" },
        { ControlMode::orderHero, false, "hero 27 on 10 0 10 face 0 param 0" },
    };
    for (const Case& c : cases) {
        scene->mode = c.mode;
        scene->orders.clear();
        environment->pickAt(at[0], at[1]);
        EXPECT_EQ(terrain->highlightedBlockId >= 0, c.highlighted) << c.mode;
        environment->actOnPick();
        EXPECT_EQ(terrain->highlightedBlockId, -1) << "the pick's highlight goes with it";
        ASSERT_EQ(scene->orders.size(), 1U) << c.mode;
        EXPECT_EQ(scene->orders[0], c.order);
    }
    // An unknown build kind builds nothing.
    scene->mode = ControlMode::build;
    scene->buildable = SelectedBuildable { 54, 3 };
    scene->orders.clear();
    environment->pickAt(at[0], at[1]);
    environment->actOnPick();
    EXPECT_TRUE(scene->orders.empty());
}

// Starting from 1, the zoom becomes 1 + delta / 100, held between 0.9 and 2.5: 50 gives 1.5, 500
// would give 6 and stops at 2.5, -1000 stops at 0.9. The sign of the delta sets the direction, not
// the gesture, so pinchIn with 30 still goes up to 1.3. A delta that is not a number leaves the
// zoom alone.
TEST_F(BattleCameraTest, PinchesZoomWithinTheirLimitsInTheTabletSchemeOnly)
{
    PinchValues::instance().pinchStarted = true;
    struct Case {
        std::int32_t scheme;
        std::int32_t phase;
        float delta;
        float zoom;
    };
    const Case cases[] = {
        { 0, GestureType::pinchOut, 50.0f, 1.5f },
        { 0, GestureType::pinchOut, 500.0f, 2.5f },
        { 0, GestureType::pinchIn, 30.0f, 1.3f },
        { 0, GestureType::pinchIn, -1000.0f, 0.9f },
        { 1, GestureType::pinchOut, 50.0f, 1.0f },
        { 0, GestureType::pinchOut, std::numeric_limits<float>::quiet_NaN(), 1.0f },
    };
    for (const Case& c : cases) {
        camera().setZoom(1.0f);
        scene->settings.scheme = c.scheme;
        PinchValues::instance().pinchDelta = c.delta;
        environment->processInputEvent(touch(static_cast<std::uint16_t>(c.phase), 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(camera().getZoom(), c.zoom) << c.scheme << " " << c.phase << " " << c.delta;
    }
    // The zoom is still 1 from the last row, whose delta was ignored, so the final check needs no
    // reset.
    PinchValues::instance().pinchStarted = false;
    scene->settings.scheme = 0;
    PinchValues::instance().pinchDelta = 50.0f;
    environment->processInputEvent(touch(GestureType::pinchOut, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera().getZoom(), 1.0f) << "only a started pinch zooms";
}

TEST_F(BattleCameraTest, TheCameraStopsShortOfWallsAndWithin3000UnitsOfThePlayableArea)
{
    terrain->neverFall = true;
    environment->targetHeight = 75;
    ASSERT_NE(terrain->createBlockAt(rock, 5, 1, 2, 0, -1), nullptr);
    struct Case {
        std::array<float, 2> from;
        std::array<float, 2> move;
        std::array<float, 2> to;
    };
    const Case cases[] = {
        { { 110.0f, 110.0f }, { 1000.0f, 0.0f }, { 250.0f - 10.01f, 110.0f } }, // a wall three cells on
        { { 110.0f, 110.0f }, { 40.0f, 0.0f }, { 150.0f, 110.0f } }, // short of it: free
        { { 410.0f, 110.0f }, { -1000.0f, 0.0f }, { 300.0f + 10.01f, 110.0f } }, // the wall from +x
        { { 110.0f, 500.0f }, { 100000.0f, 0.0f }, { 1000.0f + 2990.0f, 500.0f } }, // nothing in 9 cells
        { { 110.0f, 500.0f }, { 0.0f, -100000.0f }, { 110.0f, -2990.0f } },
        { { 260.0f, 10.0f }, { 0.0f, 1000.0f }, { 260.0f, 100.0f - 10.01f } },
    };
    for (const Case& c : cases) {
        camera().setPosition(c.from[0], 75.0f, c.from[1]);
        environment->moveCamera(c.move[0], c.move[1]);
        EXPECT_NEAR(camera().getPosition().x, c.to[0], 0.001f) << c.from[0] << " " << c.move[0];
        EXPECT_NEAR(camera().getPosition().z, c.to[1], 0.001f) << c.from[1] << " " << c.move[1];
    }
}

// One unit of height change is one cell, 50. The rock fills y 150 to 200, so 75 rises to 125, and
// a second step, which would reach 175, is held at 125.
TEST_F(BattleCameraTest, TheHeightStopsUnderABlockOverheadAndNeverGoesUnder25)
{
    // The rock has nothing beneath it, so falling is switched off before it is created.
    terrain->neverFall = true;
    ASSERT_NE(terrain->createBlockAt(rock, 4, 3, 4, 0, -1), nullptr);
    camera().setPosition(225.0f, 75.0f, 225.0f);
    environment->targetHeight = 75;
    environment->changeCameraHeight(1.0f, false);
    EXPECT_EQ(environment->targetHeight, 125);
    environment->changeCameraHeight(1.0f, false);
    EXPECT_EQ(environment->targetHeight, 125) << "the middle of the cell below the block";
    EXPECT_EQ(camera().getPosition().y, 125.0f);
    // Over a hole the height goes down to 25 and no further.
    terrain->removeBlockAt(8, 0, 8);
    // 425 / 50 puts the camera over cell 8, where the floor block is gone. Ten cells down would be
    // 75 - 500 = -425; the height stops at 25, the middle of the lowest cell.
    camera().setPosition(425.0f, 75.0f, 425.0f);
    environment->targetHeight = 75;
    environment->changeCameraHeight(-10.0f, false);
    EXPECT_EQ(environment->targetHeight, 25);
    // The frame lifts a height inside a block to the middle of the next cell up.
    camera().setPosition(225.0f, 0.0f, 225.0f);
    // 160 is inside the rock, so the target becomes 225, the middle of the cell from 200 to 250.
    // The camera itself closes 15 percent of the gap in this step, from 0 to 33.75.
    environment->targetHeight = 160;
    environment->updateCameraStep(1.0f / 30.0f);
    EXPECT_EQ(environment->targetHeight, 225);
    EXPECT_NEAR(camera().getPosition().y, 225.0f * 0.15f, 0.01f);
}

TEST_F(BattleCameraTest, AWheelStepMovesAlongTheViewAndThePointerActsAsOneFinger)
{
    camera().setPosition(500.0f, 300.0f, 500.0f);
    // Facing straight down puts the whole wheel step into height and none into x or z.
    camera().setDirection(0.0f, -1.0f, 0.0f);
    environment->targetHeight = 300;
    InputEvent wheel = touch(InputEvent::POINTER_WHEEL, 0.0f, 0.0f, 0.0f, 25.0f);
    wheel.kind = InputEvent::MOUSE;
    environment->processInputEvent(wheel);
    // Straight down: 25 x -1 x 4 / 50 = -2 cells.
    EXPECT_EQ(environment->targetHeight, 200);
    wheel.dy = std::numeric_limits<float>::infinity();
    environment->processInputEvent(wheel);
    EXPECT_EQ(environment->targetHeight, 200);
}

TEST_F(BattleCameraTest, AnUntargetableEnemyShowsTheMessageAndKeepsThePick)
{
    scene->mode = ControlMode::orderHero;
    FakeCharacter enemy(31, 2);
    terrain->addCharacter(&enemy);
    struct Case {
        bool targetable;
        std::vector<std::string> orders;
        std::size_t messages;
        std::int32_t pickAfter;
    };
    const Case cases[] = {
        { false, {}, 1U, PickKind::character },
        { true, { "hero 17 on unit 31" }, 0U, PickKind::none },
    };
    for (const Case& c : cases) {
        scene->targetable = c.targetable;
        scene->orders.clear();
        scene->messages.clear();
        // The pick is set by hand, with 31 matching the fake enemy's id, so no screen position is
        // needed.
        environment->pickKind = PickKind::character;
        environment->pickCharacter = 31;
        environment->actOnPick();
        EXPECT_EQ(scene->orders, c.orders);
        EXPECT_EQ(scene->messages.size(), c.messages);
        EXPECT_EQ(environment->pickKind, c.pickAfter);
    }
    // The enemy is a local while the terrain lives on until TearDown, so it must be taken out
    // here. The checks above are EXPECTs, which do not leave the test before this line.
    terrain->removeCharacter(&enemy);
}

TEST_F(BattleCameraTest, OrbitingBelowTheFloorHeightKeepsTheCameraInPlace)
{
    camera().setPosition(500.0f, 100.0f, 500.0f);
    camera().setRotation(45.0f, 30.0f, 0.0f);
    environment->targetHeight = 100;
    scene->fingers = 2;
    // A turn by drag orbits; below y 200 the orbit distance is 0 and nothing moves.
    InputEvent turn = touch(InputEvent::TOUCH_MOVED, 10.0f, 10.0f, 20.0f, 0.0f);
    environment->handleTouch(&turn);
    environment->handleQueuedInput();
    EXPECT_NE(camera().getYaw(), 30.0f) << "the drag turned the camera";
    EXPECT_EQ(camera().getPosition().x, 500.0f);
    EXPECT_EQ(camera().getPosition().z, 500.0f);
    // Above it the camera swings round the looked-at point.
    camera().setPosition(500.0f, 600.0f, 500.0f);
    environment->targetHeight = 600;
    InputEvent drag = touch(InputEvent::TOUCH_MOVED, 10.0f, 10.0f, 20.0f, 0.0f);
    environment->handleTouch(&drag);
    environment->handleQueuedInput();
    EXPECT_NE(camera().getPosition().x, 500.0f);
}

TEST_F(BattleCameraTest, CameraAndPickInputChangeNoStateHash)
{
    scene->mode = ControlMode::remove;
    const std::array<float, 2> at = lookDownAt(525.0f, 525.0f);
    const std::uint64_t before = terrainStateHash(*terrain);
    scene->fingers = 1;
    // The finger travels 80 pixels, far past the two that cancel a pick, so the touch pans. In
    // remove mode a surviving pick would order a block's removal on release.
    InputEvent events[] = { touch(InputEvent::TOUCH_BEGAN, at[0], at[1]),
        touch(InputEvent::TOUCH_MOVED, at[0] + 40.0f, at[1], 40.0f), touch(InputEvent::TOUCH_MOVED, at[0] + 80.0f, at[1], 40.0f) };
    for (InputEvent& event : events) {
        environment->handleTouch(&event);
    }
    environment->update();
    scene->fingers = 0;
    InputEvent up = touch(InputEvent::TOUCH_ENDED, at[0] + 80.0f, at[1]);
    environment->handleTouch(&up);
    // More frames run after the release, so a change made late by remaining camera motion or
    // queued input would show in the hash too.
    for (int frame = 0; frame < 10; ++frame) {
        environment->update();
    }
    EXPECT_NE(camera().getPosition().x, 525.0f) << "the drag panned";
    EXPECT_TRUE(scene->orders.empty());
    EXPECT_EQ(terrainStateHash(*terrain), before);
}

TEST(CameraLimitsTest, EachAxisIsFreeUnlessItsLimitIsSet)
{
    Camera camera(nullptr);
    camera.clampMoveToLimits(-5000.0f, 1.0e7f, 3.0f);
    EXPECT_EQ(camera.getPosition().x, -5000.0f);
    EXPECT_EQ(camera.getPosition().y, 1.0e7f);
    // Index 1 is y; index 7 names no axis and must change nothing.
    camera.setMoveLimit(1, true, 25.0f, 1000.0f);
    camera.setMoveLimit(7, true, 0.0f, 1.0f);
    camera.clampMoveToLimits(-5000.0f, 1.0e7f, 3.0f);
    EXPECT_EQ(camera.getPosition().x, -5000.0f);
    EXPECT_EQ(camera.getPosition().y, 1000.0f);
    // Comparisons with a NaN are false, so a plain clamp could let it through; here it has to come
    // out as the lower limit, 25.
    camera.clampMoveToLimits(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(camera.getPosition().y, 25.0f);
    // Switching the limit off frees the axis again: -3 is kept although the range of 0 to 0 would
    // not allow it.
    camera.setMoveLimit(1, false, 0.0f, 0.0f);
    camera.clampMoveToLimits(0.0f, -3.0f, 0.0f);
    EXPECT_EQ(camera.getPosition().y, -3.0f);
}
