/*
 * Checks that scheduled haptic entries play when the controller's clock reaches them, and that
 * global events create and advance the shared controller. A recording device takes the place of
 * the installed one and notes the kinds it is asked to play, in order. The fixture clears the
 * shared controller and platform state before and after each test, so that a test starts with no
 * controller.
 */
#include "engine/platform/HapticController.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingDevice : public Device {
public:
    void playHapticFeedback(int kind) override { played.push_back(kind); }
    std::vector<int> played;
};

class HapticControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        HapticController::resetForTests();
        auto owned = std::make_unique<RecordingDevice>();
        // The pointer is taken before the move because Device owns the object afterwards; it stays
        // usable until TearDown resets Device.
        device = owned.get();
        Device::install(std::move(owned));
    }
    void TearDown() override
    {
        HapticController::resetForTests();
        Device::resetForTests();
        resetPlatformForTests();
    }

    RecordingDevice* device = nullptr;
};

TEST_F(HapticControllerTest, BootStepThreeMakesTheControllerAndTheGameLayerPhaseAdvancesIt)
{
    EXPECT_EQ(HapticController::instance(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
    HapticController* controller = HapticController::instance();
    ASSERT_NE(controller, nullptr);
    // A repeated boot event must keep the existing controller, so pointers already taken to it
    // stay valid.
    GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
    EXPECT_EQ(HapticController::instance(), controller) << "made once";
    // At 30 frames per second one update is worth 1/30, about 0.0333 seconds.
    setFrameRate(30);
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_NEAR(controller->clock(), 1.0 / 30.0, 1e-6);
}

TEST_F(HapticControllerTest, EntriesPlayInOrderOnceTheirTimeIsReached)
{
    HapticController controller;
    // The entries are added out of time order, so playing 1 before 4 shows that fire time decides.
    // The entry at 2.0 is the one left pending at the end.
    controller.schedule(4, 0.5);
    controller.schedule(1, 0.25);
    controller.schedule(6, 2.0);
    controller.advance(0.25);
    EXPECT_EQ(device->played, (std::vector<int> { 1 })) << "a fire time equal to the clock plays";
    controller.advance(0.5);
    EXPECT_EQ(device->played, (std::vector<int> { 1, 4 }));
    EXPECT_EQ(controller.pendingCount(), 1u);
}

} // namespace
