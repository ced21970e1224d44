#include "engine/platform/host/SdlGameControllers.h"

#include "engine/core/IGamePad.h"

#include <gtest/gtest.h>

namespace {

// SDL's game-controller numbering (the stand-in's input), by name.
namespace sdl {
constexpr int buttonA = 0;
constexpr int buttonLeftStick = 7;
constexpr int buttonDpadUp = 11;
constexpr int buttonDpadLeft = 13;
constexpr int axisLeftX = 0;
constexpr int axisLeftY = 1;
constexpr int axisTriggerLeft = 4;
constexpr int axisMax = 32767;
constexpr int axisMin = -32768;
} // namespace sdl

class SdlGameControllersTest : public testing::Test {
protected:
    void SetUp() override { HostGameControllers::resetForTests(); }
    void TearDown() override { HostGameControllers::resetForTests(); }
};

TEST_F(SdlGameControllersTest, AVirtualControllerArrivesWithTheExtendedProfileAndItsValues)
{
    SdlGameControllers controllers;
    if (!controllers.initialised())
        GTEST_SKIP() << "no SDL game-controller subsystem";
    EXPECT_TRUE(HostGameControllers::instance().available());
    ASSERT_GE(controllers.attachVirtualController(), 0);
    controllers.pumpEvents();
    const auto listed = HostGameControllers::instance().controllers();
    ASSERT_EQ(listed.size(), 1u);
    const auto& pad = listed[0];
    EXPECT_TRUE(pad->hasExtendedProfile());
    EXPECT_TRUE(pad->hasThumbstickButtons());

    struct Case {
        const char* what;
        bool button;
        int number;
        int value;
        int control;
        HostControllerElement expected;
    };
    const Case cases[] = {
        { "button A", true, sdl::buttonA, 1, IGamePad::BUTTON_A, { 1.0f, true, 0.0f, 0.0f } },
        { "stick button", true, sdl::buttonLeftStick, 1, IGamePad::LEFT_STICK_BUTTON, { 1.0f, true, 0.0f, 0.0f } },
        { "d-pad up", true, sdl::buttonDpadUp, 1, IGamePad::DIRECTION_PAD, { 0.0f, true, 0.0f, 1.0f } },
        { "d-pad up-left", true, sdl::buttonDpadLeft, 1, IGamePad::DIRECTION_PAD, { 0.0f, true, -1.0f, 1.0f } },
        { "trigger full", false, sdl::axisTriggerLeft, sdl::axisMax, IGamePad::LEFT_TRIGGER,
            { 1.0f, true, 0.0f, 0.0f } },
        { "stick right", false, sdl::axisLeftX, sdl::axisMax, IGamePad::LEFT_STICK, { 0.0f, true, 1.0f, 0.0f } },
        { "stick pushed forward is up", false, sdl::axisLeftY, sdl::axisMin, IGamePad::LEFT_STICK,
            { 0.0f, true, 1.0f, 1.0f } },
        { "stick x in the dead zone", false, sdl::axisLeftX, 1000, IGamePad::LEFT_STICK, { 0.0f, true, 0.0f, 1.0f } },
        { "stick at rest", false, sdl::axisLeftY, 0, IGamePad::LEFT_STICK, { 0.0f, false, 0.0f, 0.0f } },
    };
    for (const Case& entry : cases) {
        if (entry.button)
            controllers.setVirtualButton(entry.number, entry.value != 0);
        else
            controllers.setVirtualAxis(entry.number, entry.value);
        controllers.pumpEvents();
        const HostControllerElement got = pad->element(entry.control);
        EXPECT_EQ(got.pressed, entry.expected.pressed) << entry.what;
        EXPECT_FLOAT_EQ(got.value, entry.expected.value) << entry.what;
        EXPECT_FLOAT_EQ(got.x, entry.expected.x) << entry.what;
        EXPECT_FLOAT_EQ(got.y, entry.expected.y) << entry.what;
    }
}

TEST_F(SdlGameControllersTest, ClosingTheSourceUnplugsItsControllersAndTheList)
{
    {
        SdlGameControllers controllers;
        if (!controllers.initialised())
            GTEST_SKIP() << "no SDL game-controller subsystem";
        ASSERT_GE(controllers.attachVirtualController(), 0);
        controllers.pumpEvents();
        EXPECT_EQ(HostGameControllers::instance().count(), 1);
    }
    EXPECT_EQ(HostGameControllers::instance().count(), 0);
    EXPECT_FALSE(HostGameControllers::instance().available());
}

} // namespace
