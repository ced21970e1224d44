/*
 * Turns the lines of an input script into the calls that the view engine, the mouse and the
 * plug-in handle. Positions arrive in view coordinates: touches go on unconverted with the
 * finger's previous position, while pointer positions pass through convertPoint first. Finger,
 * pointer and button state has no lock, so the input calls must stay on one thread. The lifecycle
 * list has a lock, because one thread appends to it and another empties it.
 */
#include "engine/platform/ios/ScriptedInput.h"

#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/ios/IOSPlugin.h"

ScriptedInput::ScriptedInput(IOSPlugin& plugin)
    : plugin_(plugin)
{
}

void ScriptedInput::touch(int finger, TouchPhase phase, float x, float y)
{
    if (finger < 0 || finger >= fingerCount)
        return;
    // A reference into the finger table, so assigning or resetting it below changes the stored
    // state.
    std::optional<std::array<float, 2>>& known = fingers_[static_cast<std::size_t>(finger)];
    HostTouch touch;
    touch.x = x;
    touch.y = y;
    // After a Begin at (10, 20), a Move to (14, 25) carries (10, 20) as its previous position. A
    // finger with nothing stored uses its own position, which makes the movement zero.
    touch.previousX = known.has_value() ? (*known)[0] : x;
    touch.previousY = known.has_value() ? (*known)[1] : y;
    const HostTouch touches[1] = { touch };
    EAGLViewEngine& view = plugin_.viewEngine();
    if (phase == TouchPhase::Begin) {
        known = std::array<float, 2> { x, y };
        view.touchesBegan(touches);
        return;
    }
    // As with the window, a finger that is not down has nothing to move or end.
    if (!known.has_value())
        return;
    switch (phase) {
    case TouchPhase::Move:
        known = std::array<float, 2> { x, y };
        view.touchesMoved(touches);
        break;
    case TouchPhase::End:
        // The touch was filled in above, so forgetting the finger here doesn't lose its previous
        // position.
        known.reset();
        view.touchesEnded(touches);
        break;
    case TouchPhase::Cancel:
        known.reset();
        view.touchesCancelled(touches);
        break;
    case TouchPhase::Begin:
        break;
    }
}

void ScriptedInput::pointerMotion(PointerMotion motion, float x, float y)
{
    EAGLViewEngine& view = plugin_.viewEngine();
    const std::array<float, 2> at = view.convertPoint(x, y);
    // Both points are converted before subtracting, so the deltas are in the same units as the
    // position sent. This must come before pointer_ is overwritten, or every delta would be zero.
    const std::array<float, 2> before = view.convertPoint(pointer_[0], pointer_[1]);
    pointer_ = { x, y };
    const float dx = at[0] - before[0];
    const float dy = at[1] - before[1];
    Mouse* mouse = Mouse::instance();
    if (motion == PointerMotion::Hover) {
        mouse->onPointerEvent(Mouse::HOVER, 0, at[0], at[1], dx, dy);
        return;
    }
    // One drag per held button, primary first, as the window reports them; a move with no
    // button held drags the primary one.
    bool any = false;
    for (int button = 0; button < buttonCount; ++button) {
        if (held_[static_cast<std::size_t>(button)]) {
            mouse->onPointerEvent(Mouse::MOVE, button, at[0], at[1], dx, dy);
            any = true;
        }
    }
    if (!any)
        mouse->onPointerEvent(Mouse::MOVE, 0, at[0], at[1], dx, dy);
}

void ScriptedInput::pointerButton(int button, bool down, float x, float y)
{
    if (button < 0 || button >= buttonCount)
        return;
    const std::array<float, 2> at = plugin_.viewEngine().convertPoint(x, y);
    // The next motion is measured from where the button changed; the button event itself reports
    // no movement.
    pointer_ = { x, y };
    held_[static_cast<std::size_t>(button)] = down;
    Mouse::instance()->onPointerEvent(down ? Mouse::DOWN : Mouse::UP, button, at[0], at[1], 0.0f, 0.0f);
}

std::array<float, 2> ScriptedInput::layerPoint(float x, float y) const
{
    return plugin_.viewEngine().convertPoint(x, y);
}

void ScriptedInput::key(int code, bool down)
{
    HostView::InputSample sample;
    sample.kind = down ? HostView::InputSample::Kind::KeyDown : HostView::InputSample::Kind::KeyUp;
    sample.code = code;
    plugin_.handleViewInput(sample);
}

void ScriptedInput::lifecycle(Lifecycle change)
{
    std::lock_guard<std::mutex> hold(lifecycleLock_);
    lifecycleChanges_.push_back(change);
}

bool ScriptedInput::requestScreen(std::int16_t id)
{
    CorvaneApplication* application = CorvaneApplication::instance();
    // Also false while no application exists.
    return application != nullptr && application->setState(id);
}

bool ScriptedInput::captureFrame(const std::string& path)
{
    plugin_.requestFramePicture(path);
    // True means that the request was passed on, not that a picture has been written.
    return true;
}

std::vector<InputScriptTarget::Lifecycle> ScriptedInput::takeLifecycleChanges()
{
    std::vector<Lifecycle> changes;
    std::lock_guard<std::mutex> hold(lifecycleLock_);
    // Swapping under the lock empties the list in the same step, so each change is handed out
    // once.
    changes.swap(lifecycleChanges_);
    return changes;
}
