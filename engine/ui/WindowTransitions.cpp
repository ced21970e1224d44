// The window's open and close animations (the layout's transitions or the pop and fade) and
// its placement on screen-size changes.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/ui/Window.h"

// Works out pixels per logical unit from the screen and stage widths. A 1600 pixel screen over an
// 800 unit stage gives 2, so a desktopScale of 1.6 becomes 1.6 / 2 = 0.8, which keeps the window's
// pixel size independent of the stage scaling.
double Window::placementScale() const
{
    if (!desktopScaling || !windowHooks().isPointerDevice || !windowHooks().isPointerDevice())
        return 1.0;
    const ScreenMetrics& metrics = screenMetrics();
    const double pixelsPerUnit
        = metrics.stageWidth > 0.0f ? static_cast<double>(metrics.screenSize[0]) / metrics.stageWidth : 0.0;
    // Without a positive pixel density the scale stays 1 (it would divide by zero).
    if (!(pixelsPerUnit > 0.0))
        return 1.0;
    return desktopScale / pixelsPerUnit;
}

// Prefers the layout's show transition and uses the default animation when there is no root or the
// transition has no duration. Each path leads to onOpenAnimationDone, which ends the opening phase
// and releases the highlight; a replaced default animation has to call it itself.
void Window::playOpenAnimation()
{
    DisplayObject* root = layout.getRoot();
    if (root != nullptr) {
        const float duration = root->playShowTransition(0.0f);
        if (duration > 0.0f) {
            // The layout's own transition does the visible work, so the window's alpha goes to 1
            // with zero duration. This matters after a close that left it at 0.
            AnimatorObject::animateAlpha(
                defaultAnimator(), this, 0, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 1.0f, 0.0f);
            callLater(Functor(this, &Window::onOpenAnimationDone), duration);
            return;
        }
    }
    if (defaultOpenAnimation())
        defaultOpenAnimation()(*this);
    else
        onOpenAnimationDone(nullptr);
}

// Mirrors playOpenAnimation. A replaced default close animation must end in onCloseAnimationDone,
// or `closing` stays set and a window with destroyOnClose is not destroyed by it.
void Window::playCloseAnimation()
{
    DisplayObject* root = layout.getRoot();
    if (root != nullptr) {
        const float duration = root->playHideTransition(0.0f);
        if (duration > 0.0f) {
            // The end is set one frame before the transition's own: with 0.30 s and a frame of
            // 0.02 s, alpha drops to 0 and the window finishes after 0.28 s.
            const float shortened = duration - frameTime();
            AnimatorObject::animateAlpha(
                defaultAnimator(), this, 0, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 0.0f, shortened);
            callLater(Functor(this, &Window::onCloseAnimationDone), shortened);
            return;
        }
    }
    if (defaultCloseAnimation())
        defaultCloseAnimation()(*this);
    else
        onCloseAnimationDone(nullptr);
}

// Grows the window from 0.9 of its placement scale to full scale while it fades in. The start
// values are set directly and the tweens then run to the centred position.
void Window::popOpen(Window& window)
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const double s = window.placementScale();
    const double w = window.width;
    const double h = window.height;
    const double targetX = (bounds.getWidth() - s * w) / 2.0 + window.pivot.x + window.offsetX;
    const double targetY = (bounds.getHeight() - s * h) / 2.0 + window.pivot.y + window.offsetY;
    const double startScale = popStartScale * s;
    window.setAlpha(0.0f);
    window.setScale(static_cast<float>(startScale), static_cast<float>(startScale), window.scaleZ);
    // The start position is shifted by half the size still missing, so the window grows around its
    // centre. With bounds 1000 wide, width 400, scale 1 and no pivot or offset, the target x is
    // 300 and the start is 300 + 400 * 0.1 / 2 = 320.
    window.setPosition(static_cast<float>(targetX + w * (s - startScale) / 2.0),
        static_cast<float>(targetY + h * (s - startScale) / 2.0), window.z);
    AnimatorObject& animator = defaultAnimator();
    const int flag = AnimatorObject::START_CANCEL_NOW;
    const auto scale = static_cast<float>(s);
    AnimatorObject::animateAlpha(animator, &window, quadraticOut, &window.alpha, flag, openAlphaSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleX(animator, &window, quinticOut, &window.scaleX, flag, popSeconds, scale, 0.0f);
    AnimatorObject::animateScaleY(animator, &window, quinticOut, &window.scaleY, flag, popSeconds, scale, 0.0f);
    AnimatorObject::animateX(
        animator, &window, quinticOut, &window.x, flag, popSeconds, static_cast<float>(targetX), 0.0f);
    Animation* tweenY = AnimatorObject::animateY(
        animator, &window, quinticOut, &window.y, flag, popSeconds, static_cast<float>(targetY), 0.0f);
    // One tween reports the end for all. The y tween shares the longest duration, 0.2 s, while the
    // fade takes 0.15 s. If there is no y tween, the opening is ended directly so that it cannot
    // hang.
    if (tweenY != nullptr)
        tweenY->addEventListener(Animation::ANIMATION_COMPLETE, Functor(&window, &Window::onOpenAnimationDone));
    else
        window.onOpenAnimationDone(nullptr);
    window.placed = true;
}

// Shrinks the window to 0.9 of its placement scale and fades it out, starting from wherever its
// fields are now, so it can also follow an unfinished opening.
void Window::popClose(Window& window)
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const double s = window.placementScale();
    const double endScale = popStartScale * s;
    // The target is centred for the shrunken size: with bounds 1000 wide, width 400 and scale 1, x
    // ends at (1000 - 360) / 2 = 320.
    const auto targetX = static_cast<float>((bounds.getWidth() - endScale * window.width) / 2.0);
    const auto targetY = static_cast<float>((bounds.getHeight() - endScale * window.height) / 2.0);
    AnimatorObject& animator = defaultAnimator();
    const int flag = AnimatorObject::START_CANCEL_NOW;
    const auto scale = static_cast<float>(endScale);
    AnimatorObject::animateAlpha(animator, &window, quadraticOut, &window.alpha, flag, popSeconds, 0.0f, 0.0f);
    AnimatorObject::animateScaleX(animator, &window, quinticOut, &window.scaleX, flag, popSeconds, scale, 0.0f);
    AnimatorObject::animateScaleY(animator, &window, quinticOut, &window.scaleY, flag, popSeconds, scale, 0.0f);
    AnimatorObject::animateX(animator, &window, quinticOut, &window.x, flag, popSeconds, targetX, 0.0f);
    Animation* tweenY
        = AnimatorObject::animateY(animator, &window, quinticOut, &window.y, flag, popSeconds, targetY, 0.0f);
    if (tweenY != nullptr) {
        tweenY->addEventListener(Animation::ANIMATION_COMPLETE, Functor(&window, &Window::onCloseAnimationDone));
        return;
    }
    // Without a y tween to report the end, the window is made invisible before the close is
    // finished.
    window.setAlpha(0.0f);
    window.onCloseAnimationDone(nullptr);
}

// Gives a running tween a new end value instead of writing the field, which the tween would
// overwrite on its next step.
bool Window::retarget(float* field, float target, bool onlyWhileOpen)
{
    Animation* running = defaultAnimator().findFieldAnimation(this, field, false);
    if (running == nullptr)
        return false;
    // A closing window keeps its tween's own end value, yet the result is still true so that the
    // caller does not set the field either.
    if (!onlyWhileOpen || isOpen())
        running->setEndValue(target);
    return true;
}

// Recentres and rescales the window after a screen-size change, also while it is being animated.
void Window::updatePlacement(Event* event)
{
    (void)event;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const double s = placementScale();
    // onOpen clears `placed` and popOpen sets it. A window that opens through its layout's
    // transition therefore keeps its position here unless other code sets the flag.
    if (placed && isOpen()) {
        const auto targetX = static_cast<float>((bounds.getWidth() - s * width) / 2.0 + pivot.x);
        const auto targetY = static_cast<float>((bounds.getHeight() - s * height) / 2.0 + pivot.y);
        // Each axis is handled separately, since one may have a running tween while the other has
        // none; the direct set passes the other axis through unchanged.
        if (!retarget(&x, targetX, false))
            setPosition(targetX, y, z);
        if (!retarget(&y, targetY, false))
            setPosition(x, targetY, z);
    }
    // This runs for closed windows too, so their scale already fits the new screen size. Without
    // desktop scaling, a scale set elsewhere is left alone.
    if (desktopScaling) {
        const auto scale = static_cast<float>(s);
        if (!retarget(&scaleX, scale, true))
            setScale(scale, scaleY, scaleZ);
        if (!retarget(&scaleY, scale, true))
            setScale(scaleX, scale, scaleZ);
    }
}
