// A held move stick drawn on llvmpipe: the dimmed base faded in and the knob pushed up and
// to the right to the end of its travel.
#include "UIPictureTest.h"
#include "engine/core/InputEvent.h"
#include "engine/ui/AnalogStick.h"

namespace {

class AnalogStickGl : public uipicture::UIPictureTest { };

TEST_P(AnalogStickGl, AHeldMoveStickShowsItsKnobAtTheEndOfItsTravel)
{
    DisplayObject& top = root(240.0f);
    auto* stick = new GameMoveStick();
    stick->setPosition(70.0f, 30.0f, 0.0f);
    top.addChild(stick);
    Object3D::processInvalidationLists();
    // Touches arrive in the root's space: the stick's centre, then far up and to the right.
    const std::array<float, 2> centre = stick->localToGlobal(false, 50.0f, 50.0f);
    const std::array<float, 2> far = stick->localToGlobal(false, 150.0f, 150.0f);
    InputEvent down;
    down.phase = InputEvent::TOUCH_BEGAN;
    down.x = centre[0];
    down.y = centre[1];
    ASSERT_FALSE(stick->handleTouch(&down));
    InputEvent move = down;
    move.phase = InputEvent::TOUCH_MOVED;
    move.x = far[0];
    move.y = far[1];
    stick->handleTouch(&move);
    step(static_cast<int>(std::lround(0.5f / frameTime())));
    expectPicture("ui_move_stick_held");
}

INSTANTIATE_TEST_SUITE_P(Contexts, AnalogStickGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
