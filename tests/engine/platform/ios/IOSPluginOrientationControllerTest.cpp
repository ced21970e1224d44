/*
 * Checks how the orientation preference is stored, read back and turned into a change of the
 * view's shape. A restart is imitated by building another controller on the same folder, since the
 * saved value lives in a file there. Setting a preference marks a rotation as pending, and
 * applyPendingRotation carries it out through the view hooks, which here are plain lambdas over a
 * pair of sides.
 */
#include "engine/platform/ios/IOSPluginOrientationController.h"

#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class IOSPluginOrientationControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        CorvaneApplication::setBootUpInterface(&bootUp);
        folder = testDataFolder();
    }
    void TearDown() override { resetPlatformForTests(); }

    CountingBootUp bootUp;
    std::string folder;
};

TEST_F(IOSPluginOrientationControllerTest, ThePackageListsAllThreeOrientations)
{
    // The orientations are bits: 1 + 2 + 4 = 7. In the rotation cases below, 1 asks for a tall
    // view and 6 for a wide one.
    EXPECT_EQ(IOSPluginOrientationController::readSupportedOrientations(), 7);
}

TEST_F(IOSPluginOrientationControllerTest, ThePreferenceSurvivesARestartUntilCleared)
{
    {
        // The inner scope destroys this controller before the next is built, so the value can come
        // back only from storage.
        IOSPluginOrientationController first(folder);
        EXPECT_FALSE(first.hasSavedPreference());
        first.setPreferredOrientations(OrientationController::PORTRAIT);
    }
    IOSPluginOrientationController second(folder);
    EXPECT_TRUE(second.hasSavedPreference());
    EXPECT_EQ(second.getPreferredOrientations(), OrientationController::PORTRAIT);
    EXPECT_EQ(second.getOrientation(), OrientationController::PORTRAIT) << "no view: the preference itself";
    second.clearSavedPreference();
    // Built while second still exists, so the cleared state must already have reached storage.
    // Without a saved value the preference is ALL.
    IOSPluginOrientationController third(folder);
    EXPECT_EQ(third.getPreferredOrientations(), OrientationController::ALL);
}

TEST_F(IOSPluginOrientationControllerTest, ADamagedPreferenceCountsAsNone)
{
    // Writes to the controller's own file and key, bypassing its setter, so that it finds a value
    // it cannot use as a preference.
    HostKeyValueStore(folder + "/" + IOSPluginOrientationController::defaultsFile, false)
        .set(IOSPluginOrientationController::preferenceKey, "one");
    IOSPluginOrientationController controller(folder);
    EXPECT_FALSE(controller.hasSavedPreference());
    EXPECT_EQ(controller.getPreferredOrientations(), OrientationController::ALL);
}

TEST_F(IOSPluginOrientationControllerTest, TheRotationRequestExchangesTheSidesOnlyWhenTheShapeIsExcluded)
{
    struct Case {
        std::array<int, 2> view;
        std::int32_t preferred;
        std::array<int, 2> expected;
    };
    // The first two cases exchange the sides: 320 x 240 is wide but 1 wants tall, and 240 x 320 is
    // tall but 6 wants wide. In the other three the present shape is among the preferred ones, so
    // the view stays as it is.
    const Case cases[] = { { { 320, 240 }, 1, { 240, 320 } }, { { 240, 320 }, 6, { 320, 240 } },
        { { 320, 240 }, 6, { 320, 240 } }, { { 320, 240 }, 7, { 320, 240 } }, { { 240, 320 }, 1, { 240, 320 } } };
    for (const Case& entry : cases) {
        IOSPluginOrientationController controller(folder);
        // The hooks change this copy, so entry keeps the starting shape for the failure message.
        std::array<int, 2> view = entry.view;
        controller.setViewHooks({ [&view] { return view; },
            [&view](int width, int height) {
                view = { width, height };
            } });
        // A fresh controller holds ALL, which may equal the value under test; starting from 0
        // makes the setter see a change in each case.
        controller.preferredOrientations = 0;
        controller.setPreferredOrientations(entry.preferred);
        controller.applyPendingRotation();
        EXPECT_EQ(view, entry.expected) << entry.view[0] << "x" << entry.view[1] << " " << entry.preferred;
        // The flag must drop even when the shape already fitted and nothing was turned.
        EXPECT_FALSE(controller.rotationPending);
        controller.clearSavedPreference();
    }
}

TEST_F(IOSPluginOrientationControllerTest, TheCurrentOrientationStartsFromTheViewsShape)
{
    IOSPluginOrientationController controller(folder);
    controller.setViewHooks({ [] { return std::array<int, 2> { 240, 320 }; }, [](int, int) {} });
    EXPECT_EQ(toEngineOrientation(controller.deviceOrientation()), OrientationController::PORTRAIT);
    // The same controller now answers differently, so the shape is taken from the hook rather than
    // remembered from the first question.
    controller.setViewHooks({ [] { return std::array<int, 2> { 320, 240 }; }, [](int, int) {} });
    EXPECT_EQ(toEngineOrientation(controller.deviceOrientation()), OrientationController::LANDSCAPE_LEFT);
}

} // namespace
