// The windows a 2D layer hosts: the list of weak references, showing, hiding and stacking,
// the modal cover and the lock.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Log.h"
#include "engine/display/Layer2D.h"

#include <algorithm>

namespace {

bool isModal(std::int32_t level)
{
    return level >= Layer2D::lowestModalLevel && level <= Layer2D::highestModalLevel;
}

} // namespace

// Returns its argument in every case, so the result doesn't tell whether the window was added.
// Null and a window that already has a host come back untouched, which keeps a window from being
// listed twice.
HostedWindow* Layer2D::addWindow(HostedWindow* window)
{
    if (window == nullptr || window->getHost() != nullptr)
        return window;
    window->setHost(this);
    window->addAnyEventListener(Functor(static_cast<DisplayObject*>(this), &DisplayObject::onEvent));
    // Hidden but already a child: showWindow() brings it up, either by the open animation or by
    // setting alpha to 1 at once.
    window->alpha = 0.0f;
    addChild(window);
    windows_.emplace_back(window);
    return window;
}

// Also sweeps out entries whose window no longer exists, so the list is tidied whenever a window
// leaves it.
void Layer2D::dropWindowEntry(HostedWindow* window)
{
    std::erase_if(windows_,
        [window](const WeakPointer<HostedWindow>& entry) { return entry.get() == nullptr || entry.get() == window; });
}

// Detaches the window without destroying it. The alert list is cleaned before the check below, so
// an alert entry goes even when the window isn't in windows_.
void Layer2D::removeWindow(HostedWindow* window)
{
    if (window == nullptr)
        return;
    std::erase_if(alerts_,
        [window](const WeakPointer<HostedWindow>& entry) { return entry.get() == nullptr || entry.get() == window; });
    const bool listed = std::any_of(
        windows_.begin(), windows_.end(), [window](const WeakPointer<HostedWindow>& e) { return e.get() == window; });
    if (!listed)
        return;
    // Read before detaching, because only the loss of an open window can change where the cover
    // belongs. The cover is updated last, when the window is out of windows_ and can't be chosen
    // again.
    const bool wasOpen = window->isOpen();
    dropWindowEntry(window);
    window->removeListenersOf(this);
    removeChild(window);
    window->setHost(nullptr);
    if (wasOpen)
        updateWindowCover();
}

// Unlike removeWindow(), this also takes a window that isn't listed here; one with another parent,
// or none, is destroyed through its own destroy().
void Layer2D::destroyWindow(HostedWindow* window)
{
    if (window == nullptr)
        return;
    // Must be read now: after the destruction below the pointer may not be used.
    const bool wasOpen = window->isOpen();
    dropWindowEntry(window);
    std::erase_if(alerts_,
        [window](const WeakPointer<HostedWindow>& entry) { return entry.get() == nullptr || entry.get() == window; });
    if (window->getParent() == this)
        destroyChild(window);
    else
        window->destroy(true);
    if (wasOpen)
        updateWindowCover();
}

// Works on a copy and empties the member first, so calls made from the loop can change the layer's
// list without disturbing the iteration. The copied entries are still weak: a window that
// disappears before its turn reads as null and is skipped.
static void dropAllWindows(Layer2D& layer, std::vector<WeakPointer<HostedWindow>>& windows, bool destroyThem)
{
    const std::vector<WeakPointer<HostedWindow>> list = windows;
    windows.clear();
    for (const WeakPointer<HostedWindow>& entry : list) {
        HostedWindow* window = entry.get();
        if (window == nullptr)
            continue;
        window->removeListenersOf(&layer);
        window->setHost(nullptr);
        if (destroyThem)
            layer.destroyChild(window);
        else
            layer.removeChild(window);
    }
}

// The windows survive, without host or parent. With windows_ empty, updateWindowCover() finds no
// modal window, so it disables the cover and fades it out.
void Layer2D::removeAllWindows()
{
    dropAllWindows(*this, windows_, false);
    alerts_.clear();
    updateWindowCover();
}

void Layer2D::releaseAllWindows()
{
    dropAllWindows(*this, windows_, true);
    alerts_.clear();
    updateWindowCover();
}

// Stacking follows the child index, not the order in windows_. With open windows at indexes 2 and
// 5 and a closed one at 7, the window at 5 is returned; with none open, null.
HostedWindow* Layer2D::getTopWindow() const
{
    HostedWindow* best = nullptr;
    int bestIndex = -1;
    for (const WeakPointer<HostedWindow>& entry : windows_) {
        HostedWindow* window = entry.get();
        if (window == nullptr || !window->isOpen())
            continue;
        const int index = getChildIndex(window);
        if (index > bestIndex) {
            best = window;
            bestIndex = index;
        }
    }
    return best;
}

// The index must be strictly lower, so repeated calls walk down the stack and end at null. With
// open windows at 2, 5 and 9, starting from 9 gives 5, then 2, then null. A closed window has no
// place in this stack and also gives null.
HostedWindow* Layer2D::getWindowBelow(HostedWindow* window) const
{
    if (window == nullptr || !window->isOpen())
        return nullptr;
    const int limit = getChildIndex(window);
    HostedWindow* best = nullptr;
    int bestIndex = -1;
    for (const WeakPointer<HostedWindow>& entry : windows_) {
        HostedWindow* other = entry.get();
        if (other == nullptr || other == window || !other->isOpen())
            continue;
        const int index = getChildIndex(other);
        if (index < limit && index > bestIndex) {
            best = other;
            bestIndex = index;
        }
    }
    return best;
}

bool Layer2D::isAnyWindowOpen(bool withPending) const
{
    return std::any_of(windows_.begin(), windows_.end(), [withPending](const WeakPointer<HostedWindow>& entry) {
        const HostedWindow* window = entry.get();
        return window != nullptr && (window->isOpen() || (withPending && window->isOpenPending()));
    });
}

// A window still in its opening phase counts only when evenWhileOpening is set.
bool Layer2D::isBlockingWindowOpen(bool evenWhileOpening) const
{
    return std::any_of(windows_.begin(), windows_.end(), [evenWhileOpening](const WeakPointer<HostedWindow>& entry) {
        const HostedWindow* window = entry.get();
        return window != nullptr && window->blocking && window->isOpen() && (evenWhileOpening || !window->isOpening());
    });
}

// If several windows share a name, the one added first wins, since addWindow() appends to the
// list.
HostedWindow* Layer2D::getWindowByName(const std::string& name) const
{
    for (const WeakPointer<HostedWindow>& entry : windows_) {
        HostedWindow* window = entry.get();
        if (window != nullptr && window->getName() == name)
            return window;
    }
    return nullptr;
}

// A snapshot without the dead entries; closeAllWindows() loops over it so that list changes made
// by the window callbacks don't affect its iteration.
std::vector<HostedWindow*> Layer2D::getWindows() const
{
    std::vector<HostedWindow*> out;
    for (const WeakPointer<HostedWindow>& entry : windows_)
        if (HostedWindow* window = entry.get(); window != nullptr)
            out.push_back(window);
    return out;
}

// The window must not be null: a dead entry also reads as null and would match. The callers test
// for that first.
static bool isListed(const std::vector<WeakPointer<HostedWindow>>& list, const HostedWindow* window)
{
    return std::any_of(
        list.begin(), list.end(), [window](const WeakPointer<HostedWindow>& e) { return e.get() == window; });
}

// Ends the window's alpha tweens and sets its alpha: an open or close without animation.
static void showAtOnce(HostedWindow* window, float alphaValue)
{
    // Stopped before the write, otherwise a running tween would overwrite the new alpha on its
    // next step.
    defaultAnimator().stopAnimation(window, &window->alpha, true);
    window->alpha = alphaValue;
}

// A negative windowLevel keeps the level stored in the window; zero or more replaces it. A window
// that is already open is left alone, so its level can't be changed this way.
void Layer2D::showWindow(HostedWindow* window, int windowLevel, bool animated)
{
    if (window == nullptr || window->isOpen())
        return;
    if (isListed(windows_, window)) {
        if (windowLevel < 0)
            windowLevel = window->level;
        else
            window->level = windowLevel;
        UIWidget* cover = cover_.get();
        if (isModal(windowLevel) && cover != nullptr) {
            // The cover goes to the top first and the window is put above it later. With six
            // children, the cover moves to index 5; when the window then takes 5, the cover slides
            // to 4, directly beneath it.
            setChildIndex(cover, getNumChildren() - 1);
            cover->release();
            cover->enable();
            showWindowCover(window);
        }
        window->onOpen();
        // onOpen() may leave the window closed. Then there is no animation and no event, and
        // updateWindowCover() below takes back the cover raised for it.
        if (window->isOpen()) {
            setChildIndex(window, getNumChildren() - 1);
            if (animated) {
                window->playOpenAnimation();
            } else {
                // The window was hidden (alpha 0) when added; without an animation it shows at once.
                showAtOnce(window, 1.0f);
                window->finishWithoutAnimation();
            }
            appendLog("Layer2D::showWindow - %s opened", window->getClassName().c_str());
            dispatch(Layer2DEvent::windowShown);
        }
        updateWindowCover();
    }
    restackOverlays();
}

// Does nothing while the windows are locked, see lockWindowsFor().
void Layer2D::hideWindow(HostedWindow* window, bool animated)
{
    if (window == nullptr || !window->isOpen() || !windowsUnlocked_ || !isListed(windows_, window))
        return;
    window->onClose();
    // onClose() may leave the window open, in which case nothing is animated or reported.
    if (window->isOpen())
        return;
    if (animated) {
        window->playCloseAnimation();
    } else {
        showAtOnce(window, 0.0f);
        window->finishWithoutAnimation();
    }
    appendLog("Layer2D::hideWindow - %s closed", window->getClassName().c_str());
    // The window now counts as closed, so the cover moves to the next modal window or fades out,
    // before the listeners hear of the closing.
    updateWindowCover();
    dispatch(Layer2DEvent::windowClosed);
}

// Doesn't test the lock that stops hideWindow(). The cover is dealt with once at the end instead
// of after each window.
void Layer2D::closeAllWindows()
{
    for (HostedWindow* window : getWindows()) {
        if (!window->isOpen())
            continue;
        window->onClose();
        window->playCloseAnimation();
        appendLog("Layer2D::closeAllWindows - %s closed", window->getClassName().c_str());
        dispatch(Layer2DEvent::windowClosed);
    }
    if (UIWidget* cover = cover_.get(); cover != nullptr) {
        cover->release();
        cover->disable();
    }
    hideWindowCover();
}

void Layer2D::bringWindowToFront(HostedWindow* window)
{
    if (window == nullptr || !window->isOpen() || !isListed(windows_, window))
        return;
    setChildIndex(window, getNumChildren() - 1);
    updateWindowCover();
}

// Takes the index of the lowest open window, so it ends up under the other open windows but not
// under children that were below them. With windows at 3, 5 and 8, sending back the last gives it
// 3 and moves the others to 4 and 6.
void Layer2D::sendWindowToBack(HostedWindow* window)
{
    if (window == nullptr || !window->isOpen())
        return;
    HostedWindow* lowest = nullptr;
    for (HostedWindow* below = getWindowBelow(window); below != nullptr; below = getWindowBelow(below))
        lowest = below;
    if (lowest == nullptr)
        return;
    setChildIndex(window, getChildIndex(lowest));
    updateWindowCover();
}

// A new call replaces the running delay rather than adding to it: a lock of 5 seconds followed one
// second later by a lock of 2 ends 3 seconds after the first call.
void Layer2D::lockWindowsFor(float seconds)
{
    windowsUnlocked_ = false;
    const Functor unlock(this, &Layer2D::unlockWindows);
    cancelDelayedCall(unlock, -1);
    callLater(unlock, seconds);
}

void Layer2D::unlockWindows()
{
    windowsUnlocked_ = true;
    // When called before the delay is over, this removes the pending call too, so it can't end a
    // later lock early.
    cancelDelayedCall(Functor(this, &Layer2D::unlockWindows), -1);
}

// ---- The modal cover --------------------------------------------------------------------------

bool Layer2D::isWindowCoverEnabled() const
{
    const UIWidget* cover = cover_.get();
    return cover != nullptr && cover->isEnabled();
}

// Searches the open windows from the top down and puts the cover directly beneath the first modal
// one. Non-modal windows above that one stay above the cover. Without a modal window the cover is
// disabled and faded out.
void Layer2D::updateWindowCover()
{
    UIWidget* cover = cover_.get();
    if (cover == nullptr)
        return;
    for (HostedWindow* window = getTopWindow(); window != nullptr; window = getWindowBelow(window)) {
        if (!isModal(window->level))
            continue;
        const int windowIndex = getChildIndex(window);
        const int coverIndex = getChildIndex(cover);
        // Taking the cover out from below the window shifts the window down by one, hence the two
        // cases. Cover 2, window 6: the cover goes to 5 and the window stays at 6. Cover 8, window
        // 6: the cover takes 6 and pushes the window to 7.
        setChildIndex(cover, coverIndex < windowIndex ? windowIndex - 1 : windowIndex);
        cover->release();
        cover->enable();
        showWindowCover(window);
        return;
    }
    cover->release();
    cover->disable();
    hideWindowCover();
}

void Layer2D::showWindowCover(HostedWindow* window)
{
    UIWidget* cover = cover_.get();
    if (cover == nullptr || window == nullptr)
        return;
    const float target
        = window->level >= lowestModalLevel && window->level <= highestDimmedLevel ? 1.0f : clearCoverAlpha;
    AnimatorObject& animator = defaultAnimator();
    // This is called again on each stacking change; a cover already resting at its target must not
    // start another fade.
    if (cover->alpha == target && !animator.isAnimatingField(cover, &cover->alpha, true))
        return;
    animator.stopAnimation(cover, &cover->alpha, true);
    // Fades from the present alpha, so a cover caught halfway doesn't jump, but starts no lower
    // than clearCoverAlpha.
    AnimatorObject::animateAlphaFromTo(animator, cover, 0, &cover->alpha, AnimatorObject::START_CANCEL_NOW,
        coverFadeSeconds, std::max(cover->alpha, clearCoverAlpha), target, 0.0f);
}

void Layer2D::hideWindowCover()
{
    UIWidget* cover = cover_.get();
    if (cover == nullptr)
        return;
    // Alpha 0 alone isn't enough to return: a fade-in that has only just begun also reads 0 and
    // has to be replaced by the fade-out.
    if (cover->alpha == 0.0f && !defaultAnimator().isAnimatingField(cover, &cover->alpha, true))
        return;
    AnimatorObject::animateAlpha(
        defaultAnimator(), cover, 0, &cover->alpha, AnimatorObject::START_CANCEL_NOW, coverFadeSeconds, 0.0f, 0.0f);
}
