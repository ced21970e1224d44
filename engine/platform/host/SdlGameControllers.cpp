/*
 * Turns SDL controller events into state on host controller objects. An added device is opened and
 * stored under its SDL instance id, and later button, axis and removal events find it by that id.
 * Buttons and triggers are written straight through, while the direction pad and sticks are
 * combined into x and y pairs first. Without a successful SDL start-up the object stays inert:
 * events are ignored and the destructor has nothing to undo. A virtual controller feeds the same
 * event path.
 */
#include "engine/platform/host/SdlGameControllers.h"

#include "engine/core/IGamePad.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>

namespace {

constexpr float axisFull = 32767.0f;

float stickValue(int raw)
{
    // The negative range is one step longer: -32768 / 32767 falls just below -1 and is clamped.
    // Nothing is rescaled after the dead zone, so raw 3276 (0.09998) reads 0 while 3277 (0.10001)
    // passes through as about 0.1.
    const float value = std::fmax(-1.0f, static_cast<float>(raw) / axisFull);
    return std::fabs(value) < SdlGameControllers::STICK_DEAD_ZONE ? 0.0f : value;
}

// SDL's face and shoulder buttons to control ids (-1: none).
int controlOfButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return IGamePad::BUTTON_A;
    case SDL_CONTROLLER_BUTTON_B:
        return IGamePad::BUTTON_B;
    case SDL_CONTROLLER_BUTTON_X:
        return IGamePad::BUTTON_X;
    case SDL_CONTROLLER_BUTTON_Y:
        return IGamePad::BUTTON_Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return IGamePad::LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return IGamePad::RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return IGamePad::LEFT_STICK_BUTTON;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return IGamePad::RIGHT_STICK_BUTTON;
    // Direction pad buttons end up here too, and onButton takes -1 as the sign to treat them as an
    // axis pair.
    default:
        return -1;
    }
}

} // namespace

SdlGameControllers::SdlGameControllers()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logMessage("SdlGameControllers::SdlGameControllers - %s", SDL_GetError());
        return;
    }
    initialised_ = true;
    HostGameControllers::instance().setAvailable(true);
}

SdlGameControllers::~SdlGameControllers()
{
    if (!initialised_)
        return;
    // close erases the entry it is given, which is what ends this loop. It must run before the
    // subsystem quits, while the SDL handles are still valid.
    while (!opened_.empty())
        close(opened_.begin()->first);
    // The joystick handle is closed before its virtual device is detached.
    if (virtualJoystick_ != nullptr)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(virtualJoystick_));
    if (virtualIndex_ >= 0)
        SDL_JoystickDetachVirtual(virtualIndex_);
    HostGameControllers::instance().setAvailable(false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGameControllers::pumpEvents()
{
    if (!initialised_)
        return;
    SDL_Event event;
    // Takes every event off the queue, including those handleEvent ignores, so a run with a window
    // should pass its events to handleEvent instead.
    while (SDL_PollEvent(&event) != 0)
        handleEvent(&event);
}

void SdlGameControllers::handleEvent(const void* sdlEvent)
{
    if (!initialised_ || sdlEvent == nullptr)
        return;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // SDL uses this field in two ways: a device index when a controller is added, but an
        // instance id when it is removed. Only the instance id matches the keys of opened_.
        open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Events from a controller that is not in the map are dropped.
        if (auto found = opened_.find(event.cbutton.which); found != opened_.end())
            onButton(found->second, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (auto found = opened_.find(event.caxis.which); found != opened_.end())
            onAxis(found->second, event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

void SdlGameControllers::open(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        logMessage("SdlGameControllers::open - %s", SDL_GetError());
        return;
    }
    const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts opens of the same device, so a repeated added event is balanced by one close, and
    // the existing entry with its host object stays in use.
    if (opened_.count(id) != 0) {
        SDL_GameControllerClose(controller);
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    // Both sticks and both triggers must be present for the extended profile, and the thumbstick
    // buttons are offered only on top of it.
    const bool extended = SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) == SDL_TRUE
        && SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX) == SDL_TRUE
        && SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) == SDL_TRUE
        && SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) == SDL_TRUE;
    Opened opened;
    opened.controller = controller;
    opened.host = std::make_shared<HostGameController>(name != nullptr ? name : "", name != nullptr, extended);
    opened.host->setThumbstickButtons(extended
        && SDL_GameControllerHasButton(controller, SDL_CONTROLLER_BUTTON_LEFTSTICK) == SDL_TRUE
        && SDL_GameControllerHasButton(controller, SDL_CONTROLLER_BUTTON_RIGHTSTICK) == SDL_TRUE);
    opened.host->setAttachedToDevice(false);
    std::shared_ptr<HostGameController> host = opened.host;
    opened_[id] = opened;
    HostGameControllers::instance().connect(host);
}

void SdlGameControllers::close(std::int32_t instanceId)
{
    const auto found = opened_.find(instanceId);
    if (found == opened_.end())
        return;
    // A copy is needed because the erase destroys the map's entry. It keeps the host object and
    // the SDL handle available for the two calls that follow.
    const Opened opened = found->second;
    opened_.erase(found);
    HostGameControllers::instance().disconnect(opened.host);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(opened.controller));
}

void SdlGameControllers::onButton(Opened& opened, int button, bool pressed)
{
    if (button == SDL_CONTROLLER_BUTTON_START) {
        // Start acts once, on the press, and its release is swallowed here.
        if (pressed)
            opened.host->pressPause();
        return;
    }
    if (const int control = controlOfButton(button); control >= 0) {
        opened.host->setButton(control, pressed);
        return;
    }
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        opened.up = pressed;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        opened.down = pressed;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        opened.left = pressed;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        opened.right = pressed;
        break;
    default:
        return;
    }
    // The held flags let one button's event yield the whole pair. With left and right both down x
    // is 1 - 1 = 0, and releasing left then gives 1, not 0.
    const float x = (opened.right ? 1.0f : 0.0f) - (opened.left ? 1.0f : 0.0f);
    const float y = (opened.up ? 1.0f : 0.0f) - (opened.down ? 1.0f : 0.0f);
    opened.host->setAxes(IGamePad::DIRECTION_PAD, x, y);
}

void SdlGameControllers::onAxis(Opened& opened, int axis, int value)
{
    HostControllerElement current;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        HostControllerElement trigger;
        // Negative readings become 0 and full travel 1, so raw 16384 gives about 0.5. Triggers
        // have no dead zone, and anything above 0 counts as pressed.
        trigger.value = std::fmin(1.0f, std::fmax(0.0f, static_cast<float>(value) / axisFull));
        trigger.pressed = trigger.value > 0.0f;
        opened.host->setElement(
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? IGamePad::LEFT_TRIGGER : IGamePad::RIGHT_TRIGGER, trigger);
        return;
    }
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_RIGHTX: {
        const int control = axis == SDL_CONTROLLER_AXIS_LEFTX ? IGamePad::LEFT_STICK : IGamePad::RIGHT_STICK;
        // SDL reports one axis at a time but setAxes takes both, so the other one is read back
        // from the host object to keep it from being reset.
        current = opened.host->element(control);
        opened.host->setAxes(control, stickValue(value), current.y);
        return;
    }
    case SDL_CONTROLLER_AXIS_LEFTY:
    case SDL_CONTROLLER_AXIS_RIGHTY: {
        // The dead zone and clamp come before the sign change, so a stick pushed fully up, raw
        // -32768, becomes -1 and then 1.
        const int control = axis == SDL_CONTROLLER_AXIS_LEFTY ? IGamePad::LEFT_STICK : IGamePad::RIGHT_STICK;
        current = opened.host->element(control);
        // SDL counts down as positive; the pad's sticks count up as positive.
        opened.host->setAxes(control, current.x, -stickValue(value));
        return;
    }
    default:
        return;
    }
}

int SdlGameControllers::attachVirtualController()
{
    if (!initialised_)
        return -1;
    // The device is given no hats, so the direction pad is driven through its button numbers.
    virtualIndex_ = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (virtualIndex_ < 0) {
        logMessage("SdlGameControllers::attachVirtualController - %s", SDL_GetError());
        return -1;
    }
    // The setters work on this handle and do nothing while it is null. The controller itself is
    // opened later, when its added event reaches handleEvent.
    virtualJoystick_ = SDL_JoystickOpen(virtualIndex_);
    return virtualIndex_;
}

void SdlGameControllers::setVirtualButton(int button, bool pressed)
{
    if (virtualJoystick_ != nullptr)
        SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(virtualJoystick_), button, pressed ? 1 : 0);
}

// The value is narrowed to 16 bits, so it must lie within the raw axis range. The change shows up
// once SDL updates its joysticks, as it does during pumpEvents.
void SdlGameControllers::setVirtualAxis(int axis, int value)
{
    if (virtualJoystick_ != nullptr)
        SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(virtualJoystick_), axis, static_cast<Sint16>(value));
}
