/*
 * Checks how an orientation controller chooses a preferred mask, saves it and turns queued codes
 * into announcements. The fixture resets the process-wide platform state around each test and
 * registers a boot-up interface whose answer is one candidate for the mask. Recording subclasses
 * replace the saving, rotating and announcing hooks, so a test drives the controller directly and
 * then reads what they collected.
 */
#include "engine/platform/OrientationController.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingOrientations : public OrientationController {
public:
    void clearSavedPreference() override { saved.clear(); }
    // The recorded list doubles as the store: a preference counts as saved from the first
    // savePreference until clearSavedPreference empties the list.
    bool hasSavedPreference() override { return !saved.empty(); }
    // Drops the request without rotating anything, so a flag that is still set shows this hook has
    // not run since the request.
    void applyPendingRotation() override { rotationPending = false; }
    void savePreference(std::int32_t mask) override { saved.push_back(mask); }
    std::vector<std::int32_t> saved;
};

class OrientationApplication : public CorvaneApplication {
public:
    void onOrientationChanged(int orientation) override { announced.push_back(orientation); }
    std::vector<int> announced;
};

class BootUpAnswering : public CountingBootUp {
public:
    explicit BootUpAnswering(int mask)
        : mask_(mask)
    {
    }
    int getSupportedOrientations() override { return mask_; }

private:
    int mask_;
};

class OrientationControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it sets the boot-up interface to null, which would undo
        // the registration below.
        resetPlatformForTests();
        CorvaneApplication::setBootUpInterface(&bootUp);
    }
    // Runs before the fixture's members are destroyed, so the registered pointer to bootUp is
    // cleared while bootUp still exists.
    void TearDown() override { resetPlatformForTests(); }

    BootUpAnswering bootUp { 7 };
};

TEST_F(OrientationControllerTest, ThePreferredMaskIsChosenAmongTheSupportedOnes)
{
    struct Case {
        int bootUpMask;
        std::int32_t saved;
        std::int32_t supported;
        std::int32_t expected;
    };
    // The rows expect the saved mask to win if it fits the supported one, then the game's answer,
    // then the supported mask itself. With { 7, 1, 6, 6 }, 1 & 6 is 0, so the saved value drops
    // out and 7 & 6 gives 6.
    const Case cases[] = {
        { 7, -1, 6, 6 }, // nothing saved, the game takes what the package supports
        { 7, 1, 6, 6 }, // a saved portrait on a landscape-only package is ignored
        { 7, 1, 7, 1 },
        { 1, -1, 7, 1 }, // the game's own answer when the package allows it
        { 1, -1, 6, 6 },
        { 6, 1, 6, 6 },
    };
    for (const Case& entry : cases) {
        BootUpAnswering answering(entry.bootUpMask);
        CorvaneApplication::setBootUpInterface(&answering);
        RecordingOrientations controller;
        EXPECT_EQ(controller.setOrientations(entry.saved, entry.supported), entry.expected)
            << entry.bootUpMask << " " << entry.saved << " " << entry.supported;
        EXPECT_EQ(controller.getPreferredOrientations(), entry.expected);
        EXPECT_EQ(controller.getSupportedOrientations(), entry.supported);
    }
    // The last answering object ended with its loop pass, so the registration goes back to the
    // fixture's longer-lived one.
    CorvaneApplication::setBootUpInterface(&bootUp);
}

TEST_F(OrientationControllerTest, OnlyANewPreferenceIsSavedAndRequestsARotation)
{
    RecordingOrientations controller;
    controller.setOrientations(OrientationController::NO_PREFERENCE, OrientationController::ALL);
    controller.setPreferredOrientations(OrientationController::ALL);
    EXPECT_TRUE(controller.saved.empty());
    EXPECT_FALSE(controller.rotationPending);
    controller.setPreferredOrientations(OrientationController::PORTRAIT);
    EXPECT_EQ(controller.saved, (std::vector<std::int32_t> { 1 }));
    EXPECT_TRUE(controller.rotationPending);
}

TEST_F(OrientationControllerTest, OnlyChangesBetweenPortraitAndLandscapeAreAnnounced)
{
    struct Case {
        std::vector<std::int32_t> queued;
        std::vector<int> announced;
    };
    // The controller starts at landscape code 4, so { 2, 4 } stays in landscape and announces
    // nothing. In { 1, 2, 4, 1 } the step from 2 to 4 is silent, which leaves 1, 2, 1.
    const Case cases[]
        = { { { 2, 4 }, {} }, { { 4, 1 }, { 1 } }, { { 1, 1 }, { 1 } }, { { 1, 2, 4, 1 }, { 1, 2, 1 } } };
    for (const Case& entry : cases) {
        OrientationApplication app;
        RecordingOrientations controller;
        for (std::int32_t code : entry.queued)
            controller.queueOrientation(code);
        controller.processQueuedOrientations();
        EXPECT_EQ(app.announced, entry.announced);
        EXPECT_EQ(controller.getOrientation(), entry.queued.back());
    }
}

TEST_F(OrientationControllerTest, CodesBeforeTheApplicationExistsOnlyUpdateTheOrientation)
{
    RecordingOrientations controller;
    controller.queueOrientation(1);
    controller.processQueuedOrientations();
    EXPECT_EQ(controller.getOrientation(), 1);
}

TEST_F(OrientationControllerTest, TheApplicationsOrientationOperationsGoThroughTheController)
{
    OrientationApplication app;
    EXPECT_FALSE(app.isPortrait()) << "no controller yet";
    auto owned = std::make_unique<RecordingOrientations>();
    // Taken before the move, because the unique_ptr cannot be relied on to reach the controller
    // afterwards.
    RecordingOrientations* controller = owned.get();
    OrientationController::install(std::move(owned));
    controller->setOrientations(OrientationController::NO_PREFERENCE, OrientationController::LANDSCAPE);
    EXPECT_TRUE(app.prefersLandscape());
    EXPECT_FALSE(app.prefersPortrait());
    // Toggling is not limited by the supported mask: portrait becomes preferred although only
    // landscape was passed as supported.
    app.toggleOrientation();
    EXPECT_EQ(controller->getPreferredOrientations(), OrientationController::PORTRAIT);
    app.toggleOrientation();
    EXPECT_EQ(controller->getPreferredOrientations(), OrientationController::LANDSCAPE);
    // The current orientation is separate from the preference: the toggles queued no code, so it
    // is still the initial one.
    EXPECT_TRUE(app.isLandscape()) << "the controller starts at code 4";
    EXPECT_FALSE(app.isPortrait());
}

TEST(ToEngineOrientationTest, PlatformValuesBecomeCodes)
{
    EXPECT_EQ(toEngineOrientation(4), 2);
    EXPECT_EQ(toEngineOrientation(3), 4);
    for (int other : { 0, 1, 2, 5, -1 })
        EXPECT_EQ(toEngineOrientation(other), 1) << other;
}

} // namespace
