/*
 * Checks the camera's geometry and its links to the rest of the display code. Most tests set a
 * viewport, which also places the camera, and then compare projections, rays and visibility
 * answers with numbers worked out by hand. Others cover the shared camera list, shakes driven by
 * the animator, and the connection between a camera and its layer. Changes to position or shake
 * reach the derived values through update, so tests call it before reading them. Screen metrics,
 * the camera list and the animators outlive a single camera, so tests that touch them put them
 * back.
 */
#include "engine/display/Camera.h"

#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/display/Layer3D.h"
#include "engine/graphics/ScreenMetrics.h"

#include <cmath>
#include <limits>

namespace {

// Animator state is cleared inside the lifetime of the display fixture, after its setup and before
// its teardown, so a shake left over from one test cannot be stepped in the next.
class CameraTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        AnimatorObject::resetForTests();
    }
    void TearDown() override
    {
        AnimatorObject::resetForTests();
        DisplayTest::TearDown();
    }
};

// Tangent of half the 45 degree vertical field of view that applies at zoom 1.
constexpr float tan22_5 = 0.41421356f;

TEST_F(CameraTest, UnrotatedCameraLooksDownMinusZ)
{
    Camera camera(nullptr);
    const Vector3 forward = camera.getViewDirection();
    EXPECT_NEAR(forward.x, 0.0f, 1e-6);
    EXPECT_NEAR(forward.y, 0.0f, 1e-6);
    EXPECT_NEAR(forward.z, -1.0f, 1e-6);
    camera.update();
    EXPECT_TRUE(camera.isPointInFront(0.0f, 0.0f, -10.0f));
    EXPECT_FALSE(camera.isPointInFront(0.0f, 0.0f, 10.0f));
}

TEST_F(CameraTest, SetDirectionGivesTheDocumentedAngles)
{
    struct Case {
        float dx, dy, dz, pitch, yaw;
    };
    // Up is negative pitch, and yaw grows from -z towards +x, so +x is 90 and +z is 180.
    const Case cases[] = { { 0, 0, -1, 0, 0 }, { 0, 0, 1, 0, 180 }, { 0, 5, 0, -90, 0 }, { 1, 0, 0, 0, 90 } };
    for (const Case& c : cases) {
        Camera camera(nullptr);
        camera.setDirection(c.dx, c.dy, c.dz);
        EXPECT_NEAR(camera.getPitch(), c.pitch, 1e-3);
        EXPECT_NEAR(camera.getYaw(), c.yaw, 1e-3);
    }
    Camera camera(nullptr);
    camera.setRotation(10.0f, 20.0f, 30.0f);
    // This direction is too short to give a heading. Taken at face value it would point along +x
    // and turn the yaw to 90; instead the call leaves the yaw at 20 and the roll at 30.
    camera.setDirection(0.00001f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(camera.getYaw(), 20.0f);
    EXPECT_FLOAT_EQ(camera.getRoll(), 30.0f);
}

TEST_F(CameraTest, ZoomIsClampedWhereverTheProjectionIsComputed)
{
    Camera camera(nullptr);
    camera.setZoom(0.3f);
    camera.setPortraitFit(false);
    EXPECT_FLOAT_EQ(camera.getZoom(), 0.55f);
    // The low value is set again so that the second path, through update, has something to clamp.
    // At 0.55 the field of view is 45 / 0.55, about 81.8 degrees, with a half-angle tangent near
    // 0.87; an unclamped 0.3 would give 150 degrees.
    camera.setZoom(0.3f);
    camera.setNearDistance(7.0f);
    camera.update();
    EXPECT_FLOAT_EQ(camera.getZoom(), 0.55f);
    const float expected = std::tan((45.0f / 0.55f) * 0.0174533f * 0.5f);
    EXPECT_NEAR(camera.getTangentV(), expected, 1e-5);
}

TEST_F(CameraTest, PortraitFitKeepsTheWidthOfATwoByThreeScreen)
{
    // The metrics are global and are restored on the last line. The checks between are EXPECT,
    // which carries on after a failure; an ASSERT there would return early and leave the portrait
    // size to later tests.
    const ScreenMetrics saved = screenMetrics();
    screenMetrics().stageWidth = 480.0f;
    screenMetrics().stageHeight = 800.0f;
    Camera camera(nullptr);
    camera.setPortraitFit(true);
    camera.setViewportSize(480.0f, 800.0f, 0.0f, 0.0f);
    camera.setPortraitFit(true);
    // The horizontal tangent is that of a 2:3 screen, about 0.276. The vertical one grows by 1.667
    // / 1.5 to about 0.460, and their ratio is again 800 / 480, so the picture is not stretched.
    EXPECT_NEAR(camera.getTangentH(), 0.666667f * tan22_5, 1e-5);
    EXPECT_NEAR(camera.getTangentV(), (800.0f / 480.0f) / 1.5f * tan22_5, 1e-5);
    screenMetrics() = saved;
}

TEST_F(CameraTest, ViewportPlacesTheCameraSoThatThePlaneShowsOneToOne)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    EXPECT_NEAR(camera.getPosition().x, 240.0f, 1e-4);
    EXPECT_NEAR(camera.getPosition().y, 160.0f, 1e-4);
    // Half the height seen under half the field of view: 160 / tan(22.5 degrees) = 386.27. At that
    // distance the plane z = 0 fills the viewport exactly, so world units there equal screen
    // units.
    EXPECT_NEAR(camera.getPosition().z, 386.2742f, 1e-2);
    const std::array<float, 2> centre = camera.worldToScreen(240.0f, 160.0f, 0.0f, false);
    EXPECT_NEAR(centre[0], 240.0f, 1e-2);
    EXPECT_NEAR(centre[1], 160.0f, 1e-2);
    const std::array<float, 2> corner = camera.worldToScreen(480.0f, 320.0f, 0.0f, false);
    EXPECT_NEAR(corner[0], 480.0f, 0.05);
    EXPECT_NEAR(corner[1], 320.0f, 0.05);
}

TEST_F(CameraTest, APointOnTheCameraPlaneMapsToMinusOne)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    const Vector3 eye = camera.getPosition();
    // The point lies beside the eye at the same z, so its depth is zero and the perspective divide
    // has no usable result. Both coordinates then become -1.
    const std::array<float, 2> screen = camera.worldToScreen(eye.x + 10.0f, eye.y, eye.z, false);
    EXPECT_FLOAT_EQ(screen[0], -1.0f);
    EXPECT_FLOAT_EQ(screen[1], -1.0f);
}

TEST_F(CameraTest, PixelsOfPointsFarOffScreenSaturateAndUnprojectablePointsGiveMinusOne)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    // Converting a float outside the range of int is undefined in C++, so pixels must be limited
    // before the cast. A huge finite coordinate saturates on its own axis and leaves the other at
    // its true value, while NaN and infinity give -1 on both.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1.0e30f;
    struct Case {
        float x, y, z;
        std::array<int, 2> pixel;
    };
    const Case cases[] = {
        { 240.0f, 160.0f, 0.0f, { 240, 160 } },
        { huge, 160.0f, 0.0f, { most, 160 } },
        { -huge, 160.0f, 0.0f, { least, 160 } },
        { 240.0f, huge, 0.0f, { 240, most } },
        { 240.0f, -huge, 0.0f, { 240, least } },
        { nan, 160.0f, 0.0f, { -1, -1 } },
        { 240.0f, 160.0f, nan, { -1, -1 } },
        { std::numeric_limits<float>::infinity(), 160.0f, 0.0f, { -1, -1 } },
    };
    for (const Case& c : cases) {
        const std::array<int, 2> pixel = camera.worldToPixel(c.x, c.y, c.z);
        EXPECT_EQ(pixel[0], c.pixel[0]) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(pixel[1], c.pixel[1]) << c.x << " " << c.y << " " << c.z;
    }
}

// The camera's view is in logical units; its pixels are the drawable's. A 1024 x 768 screen
// is 480 x 360 units, so the view's corner and middle land on the screen's.
TEST_F(CameraTest, WorldPointsLandOnTheDrawablesPixelsOfALargerScreen)
{
    const ScreenMetrics saved = screenMetrics();
    // Setting the size only records it; the metrics change when it is applied, so both calls must
    // come before the camera is used.
    setPendingScreenSize(1024, 768);
    applyPendingScreenSize();
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 360.0f, 0.0f, 0.0f);
    struct Case {
        float x, y;
        std::array<int, 2> pixel;
    };
    // One unit is 1024 / 480 = 2.133 pixels, so 240 becomes 512 and 90 becomes 192.
    for (const Case& c : { Case { 240.0f, 180.0f, { 512, 384 } }, Case { 120.0f, 90.0f, { 256, 192 } } }) {
        const std::array<int, 2> pixel = camera.worldToPixel(c.x, c.y, 0.0f);
        EXPECT_EQ(pixel[0], c.pixel[0]) << c.x;
        EXPECT_EQ(pixel[1], c.pixel[1]) << c.y;
    }
    EXPECT_FLOAT_EQ(camera.pixelsPerUnit()[0], 1024.0f / 480.0f);
    screenMetrics() = saved;
}

TEST_F(CameraTest, RaysThroughScreenPointsHitTheWorldPointsThatProjectThere)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    camera.setRotation(0.0f, 0.0f, 0.0f);
    camera.update();
    for (const std::array<float, 2>& point : { std::array<float, 2> { 240, 160 }, { 100, 50 }, { 470, 300 } }) {
        // The ray starts near z = 386 and its z direction is negative, so the distance t found
        // below is positive. Dividing by the direction's z works for a direction of any length.
        const Ray ray = camera.screenToRay(point[0], point[1], false, true);
        // Walk the ray to the plane z = 0 and project the hit back.
        const float t = -ray.start.z / ray.direction.z;
        const float hitX = ray.start.x + t * ray.direction.x;
        const float hitY = ray.start.y + t * ray.direction.y;
        const std::array<float, 2> back = camera.worldToScreen(hitX, hitY, 0.0f, false);
        EXPECT_NEAR(back[0], point[0], 0.05);
        EXPECT_NEAR(back[1], point[1], 0.05);
    }
}

TEST_F(CameraTest, RaysStartBehindTheCameraByTheOffset)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    // The camera looks down -z, so one unit behind it means a start z larger by one.
    camera.setRayStartOffset(1.0f);
    const Ray ray = camera.screenToRay(240.0f, 160.0f, false, true);
    EXPECT_NEAR(ray.start.z, camera.getPosition().z + 1.0f, 1e-4);
}

TEST_F(CameraTest, AZeroViewportKeepsTheProjectionAndGivesTheForwardRay)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    const std::array<float, 16> before = camera.getProjectionMatrix();
    // A width of zero would put a division by zero into the aspect ratio and the ray. The last
    // valid projection is kept, and the ray falls back to the view direction whatever screen point
    // is asked for.
    camera.setViewportSize(0.0f, 320.0f, 0.0f, 0.0f);
    EXPECT_EQ(camera.getProjectionMatrix(), before);
    const Ray ray = camera.screenToRay(10.0f, 10.0f, false, true);
    EXPECT_TRUE(std::isfinite(ray.direction.x));
    EXPECT_NEAR(ray.direction.z, -1.0f, 1e-6);
}

TEST_F(CameraTest, PointAndSphereTests)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    EXPECT_TRUE(camera.isPointInView(240.0f, 160.0f, 0.0f));
    // The camera stands near z = 386, so z = 1000 is behind it. The XY test in the next check
    // judges just the sideways position and accepts a point very far away.
    EXPECT_FALSE(camera.isPointInView(240.0f, 160.0f, 1000.0f));
    EXPECT_TRUE(camera.isPointInViewXY(240.0f, 160.0f, -10000.0f));
    EXPECT_FALSE(camera.isPointInViewXY(5000.0f, 160.0f, 0.0f));
    EXPECT_FALSE(camera.isSphereOutside(nullptr, 240.0f, 160.0f, 0.0f, 10.0f, 3600.0f));
    EXPECT_TRUE(camera.isSphereOutside(nullptr, 240.0f, 160.0f, 500.0f, 10.0f, 3600.0f));
    EXPECT_TRUE(camera.isSphereOutside(nullptr, 3000.0f, 160.0f, 0.0f, 10.0f, 3600.0f));
    // The centre is 60 units past the right edge at x = 480, but a radius of 200 reaches back into
    // view. A sphere counts as outside when no part of it can be seen.
    EXPECT_FALSE(camera.isSphereOutside(nullptr, 540.0f, 160.0f, 0.0f, 200.0f, 3600.0f));
    const Vector3 eye = camera.getPosition();
    EXPECT_TRUE(camera.isSphereInDepthRange(eye.x, eye.y, eye.z - 100.0f, 10.0f, 50.0f, 200.0f));
    // The whole sphere must fit the range: at depth 195 with radius 10 it spans 185 to 205 and
    // passes the limit of 200, while the one above spans 90 to 110.
    EXPECT_FALSE(camera.isSphereInDepthRange(eye.x, eye.y, eye.z - 195.0f, 10.0f, 50.0f, 200.0f));
}

TEST_F(CameraTest, CameraListIndexesAndClears)
{
    Camera first(nullptr);
    Camera second(nullptr);
    first.addToCameraList();
    second.addToCameraList();
    // Indices follow the order of adding. Clearing must also reset the index held by each camera,
    // because -1 is how a camera tells that it is not listed.
    EXPECT_EQ(first.getCameraListIndex(), 0);
    EXPECT_EQ(second.getCameraListIndex(), 1);
    Camera::clearCameraList();
    EXPECT_EQ(first.getCameraListIndex(), -1);
    EXPECT_TRUE(Camera::cameraList().empty());
}

TEST_F(CameraTest, AListedCameraFeedsTheFramesViewRecordList)
{
    Camera camera(nullptr);
    camera.setPosition(10, 20, 300);
    camera.update();
    camera.addToCameraList();
    // A reference to the camera's own record. The list stores its address, as the pointer
    // comparison below shows, so the camera must outlive its place in the list.
    const RenderCamera& record = camera.renderCamera();
    ASSERT_EQ(cameraList().size(), 1u);
    EXPECT_EQ(cameraList()[0], &record);
    EXPECT_EQ(record.listPosition(), 0);
    const Vector3 eye = camera.getEyePosition();
    EXPECT_EQ(record.worldPosition, (std::array<float, 3> { eye.x, eye.y, eye.z }));
    // Elements 10 and 14 are the two terms of the projection that depend on depth; the record
    // carries them separately beside the full matrix.
    EXPECT_EQ(record.projectionP, camera.getProjectionMatrix()[10]);
    EXPECT_EQ(record.projectionQ, camera.getProjectionMatrix()[14]);
    EXPECT_EQ(record.projectionTransform, camera.getViewProjectionMatrix());
    // An unrotated camera looks down -z: its third basis column is +z.
    EXPECT_NEAR(record.forward[2], 1.0f, 1e-6f);
    EXPECT_NEAR(record.right[0], 1.0f, 1e-6f);
    Camera::clearCameraList();
    EXPECT_TRUE(cameraList().empty());
    EXPECT_EQ(record.listPosition(), -1);
}

// Steps the camera animators by whole frames. This alone does not move the eye: the camera needs
// an update afterwards to take in the new shake offset.
void runFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        cameraAnimator().update(AnimatorObject::ALL_GROUPS);
}

TEST_F(CameraTest, ShakesWithNothingToDoOrTooManyStepsLeaveTheCameraIdle)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    // Zero steps and 300 steps are both refused outright rather than limited to a valid count, so
    // the eye stays on the camera's position. The call after the loop does the same for a strength
    // of zero.
    for (int count : { 0, 300 }) {
        camera.shake(count, 5.0f, 1.0f);
        EXPECT_FALSE(camera.isShaking()) << count;
        runFrames(10);
        camera.update();
        EXPECT_EQ(camera.getEyePosition(), camera.getPosition()) << count;
    }
    camera.shake(3, 0.0f, 1.0f);
    EXPECT_FALSE(camera.isShaking());
}

TEST_F(CameraTest, AShakeMovesTheEyeAndEnds)
{
    Camera camera(nullptr);
    camera.setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    camera.shake(4, 10.0f, 0.5f);
    EXPECT_TRUE(camera.isShaking());
    bool moved = false;
    // The limit of 200 frames turns a shake that does not end into a failed check instead of a
    // hanging test. Any one frame may happen to have no offset, so movement is gathered over the
    // whole run.
    for (int frame = 0; frame < 200 && camera.isShaking(); ++frame) {
        runFrames(1);
        camera.update();
        const Vector3 offset = camera.getShakeOffset();
        EXPECT_LE(std::fabs(offset.x), 10.0f);
        moved = moved || !(camera.getEyePosition() == camera.getPosition());
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(camera.isShaking());
    // The eye returns to the exact position once the shake is over, with no offset left behind.
    camera.update();
    EXPECT_EQ(camera.getEyePosition(), camera.getPosition());
}

TEST_F(CameraTest, FogDistanceReachesTheObjectsOfItsLayer)
{
    // The layer is declared first, so it is destroyed after the camera that refers to it.
    Layer3D layer;
    Camera camera(&layer);
    layer.setCameraPointer(&camera);
    DisplayObject* inside = layer.addChild(make("inside"));
    DisplayObject outside;
    // One call changes the camera's far distance and the fog of the objects in its layer. The
    // object outside the layer keeps 0.
    camera.setFogDistance(1234.0f);
    EXPECT_FLOAT_EQ(inside->fogDistance, 1234.0f);
    EXPECT_FLOAT_EQ(outside.fogDistance, 0.0f);
    EXPECT_FLOAT_EQ(camera.getFarDistance(), 1234.0f);
}

TEST_F(CameraTest, DestroyingTheCameraClearsTheLayersReference)
{
    // The inner scope destroys the camera while the layer lives on. The layer must then hold null,
    // or its next use of the camera would reach freed memory.
    Layer3D layer;
    {
        Camera camera(&layer);
        layer.setCameraPointer(&camera);
    }
    EXPECT_EQ(layer.getCamera(), nullptr);
}

} // namespace
