// What a 2D layer shows over its screen: alert windows by text, string id or name (reused once
// closed), floating messages in the messages column, and full-screen flashes and pulses.
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Stopwatch.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/UIBounds.h"

#include <algorithm>

namespace {

// Easing kind 0 is the straight line.
constexpr int linearEasing = 0;
// Message boxes are recognised in the column by this class name.
constexpr const char* labelBoxClass = "LabelBox";
constexpr std::int64_t millisecondsPerSecond = 1000;

// The fallback is not empty, so an alert shown by id passes buildAlert's check for empty text even
// when no string table is connected.
std::string localized(std::int32_t id)
{
    if (layer2DHooks().localizedText)
        return layer2DHooks().localizedText(id);
    return "?";
}

// The hook is tested first because calling an empty std::function throws.
bool applicationPaused()
{
    return layer2DHooks().isApplicationPaused && layer2DHooks().isApplicationPaused();
}

// Milliseconds since startup unless a clock hook is set. The microsecond difference may be
// negative and is balanced by the seconds: from 10 s 900000 to 12 s 100000 is 2000000 - 800000 =
// 1200000 microseconds, or 1200 ms. A clock set back before the start gives 0.
std::int64_t nowMillis()
{
    if (layer2DHooks().clockMillis)
        return layer2DHooks().clockMillis();
    const TimeValue start = startupStopwatch().start();
    const TimeValue now = Stopwatch::now();
    const std::int64_t micros = (now.seconds - start.seconds) * 1000000 + (now.microseconds - start.microseconds);
    return std::max<std::int64_t>(micros, 0) / 1000;
}

} // namespace

// ---- Alerts -----------------------------------------------------------------------------------

void Layer2D::setAlertStringId(const std::string& alertName, std::int32_t stringId)
{
    alertStringIds_[alertName] = stringId;
}

void Layer2D::setAlertText(const std::string& alertName, const std::string& text)
{
    alertTexts_[alertName] = text;
}

HostedWindow* Layer2D::showAlert(const std::string& text, int windowLevel)
{
    return buildAlert(text, AlertKind::plain, windowLevel);
}

HostedWindow* Layer2D::showAlertById(std::int32_t stringId, int windowLevel)
{
    return showAlert(localized(stringId), windowLevel);
}

// Empty text gives null and attaches nothing. The listener is registered for the confirmed event
// alone, so a cancelled event does not reach it.
HostedWindow* Layer2D::showAlertWithListener(const std::string& text, const Functor& listener, int windowLevel)
{
    if (text.empty())
        return nullptr;
    HostedWindow* window = buildAlert(text, AlertKind::confirm, windowLevel);
    if (window != nullptr)
        window->addEventListener(Layer2DEvent::confirmed, listener);
    return window;
}

HostedWindow* Layer2D::showAlertByIdWithListener(std::int32_t stringId, const Functor& listener, int windowLevel)
{
    return showAlertWithListener(localized(stringId), listener, windowLevel);
}

HostedWindow* Layer2D::showNamedAlert(const std::string& alertName, int windowLevel)
{
    return showAlertByName(alertName, AlertKind::plain, windowLevel);
}

HostedWindow* Layer2D::showNamedAlertWithListener(
    const std::string& alertName, const Functor& listener, int windowLevel)
{
    HostedWindow* window = showAlertByName(alertName, AlertKind::confirm, windowLevel);
    if (window != nullptr)
        window->addEventListener(Layer2DEvent::confirmed, listener);
    return window;
}

// Does nothing here. It is a place for subclasses to adjust an alert, called by presentAlert after
// the text is set and before the window is shown.
void Layer2D::prepareAlert(HostedWindow* window, std::int32_t kind)
{
    (void)window;
    (void)kind;
}

// Dead entries are skipped, not erased, which keeps the lookup const. With several alerts of one
// name, the earliest in the list is found.
HostedWindow* Layer2D::getAlertByName(const std::string& alertName) const
{
    for (const WeakPointer<HostedWindow>& entry : alerts_) {
        HostedWindow* window = entry.get();
        if (window != nullptr && window->getName() == alertName)
            return window;
    }
    return nullptr;
}

// alertClosed is dispatched as soon as hideWindow returns; it is not tied to an event from the
// window itself.
void Layer2D::closeAlert(const std::string& alertName)
{
    hideWindow(getAlertByName(alertName), true);
    dispatch(Layer2DEvent::alertClosed);
}

bool Layer2D::isAlertOpen(const std::string& alertName)
{
    const HostedWindow* window = getAlertByName(alertName);
    return window != nullptr && window->isOpen();
}

// Forgets the alert, along with any dead entries, and takes its window out of the layer. The
// pointer is returned so the caller can go on using or dispose of the window.
HostedWindow* Layer2D::removeAlert(const std::string& alertName)
{
    HostedWindow* window = getAlertByName(alertName);
    if (window == nullptr)
        return nullptr;
    std::erase_if(alerts_,
        [window](const WeakPointer<HostedWindow>& entry) { return entry.get() == nullptr || entry.get() == window; });
    removeWindow(window);
    return window;
}

HostedWindow* Layer2D::removeAlertWindow(HostedWindow* window)
{
    return window != nullptr ? removeAlert(window->getName()) : nullptr;
}

void Layer2D::destroyAllAlerts()
{
    // Works on a copy with alerts_ already cleared, so code run by a destruction sees no
    // half-destroyed list. The copies are weak too: a window that dies along with an earlier one
    // reads as null and is skipped.
    const std::vector<WeakPointer<HostedWindow>> list = alerts_;
    alerts_.clear();
    for (const WeakPointer<HostedWindow>& entry : list)
        if (HostedWindow* window = entry.get(); window != nullptr)
            destroyWindow(window);
}

void Layer2D::closeAllAlerts()
{
    // Names are collected before anything is closed, because closeAlert dispatches an event and a
    // listener may change alerts_ in the meantime.
    std::vector<std::string> names;
    for (const WeakPointer<HostedWindow>& entry : alerts_)
        if (const HostedWindow* window = entry.get(); window != nullptr)
            names.push_back(window->getName());
    for (const std::string& name : names)
        closeAlert(name);
}

// Refuses a second alert under the same non-empty name and returns null. Unnamed alerts are
// exempt, so several can exist at once.
HostedWindow* Layer2D::createAlert(const std::string& alertName, const std::string& text, std::int32_t kind)
{
    if (!alertName.empty() && getAlertByName(alertName) != nullptr)
        return nullptr;
    std::unique_ptr<HostedWindow> made;
    if (layer2DHooks().makeAlertWindow)
        made = layer2DHooks().makeAlertWindow(kind);
    // Only the plain fallback window gets its alertKind here. A window from the hook keeps the
    // kind the hook gave it, and findReusableAlert later compares that value.
    if (!made) {
        made = std::make_unique<HostedWindow>();
        made->alertKind = kind;
    }
    if (kind == AlertKind::confirm)
        made->setChildColor(WidgetChild::background, confirmBackgroundColor, confirmWidth, confirmHeight);
    made->setName(alertName);
    made->setMessage(text);
    HostedWindow* window = made.release();
    addWindow(window);
    alerts_.emplace_back(window);
    return window;
}

// Finds a closed alert of the same kind to show again. Windows that are open, still closing or due
// to be destroyed on close are passed over, as their state is still in use or about to vanish.
HostedWindow* Layer2D::findReusableAlert(std::int32_t kind) const
{
    for (const WeakPointer<HostedWindow>& entry : alerts_) {
        HostedWindow* window = entry.get();
        if (window == nullptr || window->alertKind != kind || window->isOpen() || window->isClosing()
            || window->destroyOnClose)
            continue;
        // An alert may still be alive yet no longer hosted by this layer, for instance after
        // removeWindow, so it must also appear in windows_.
        const bool listed = std::any_of(windows_.begin(), windows_.end(),
            [window](const WeakPointer<HostedWindow>& hosted) { return hosted.get() == window; });
        if (listed)
            return window;
    }
    return nullptr;
}

// Common last step of the alert calls. A negative level becomes defaultAlertLevelValue, which is 3
// unless changed, while 0 is passed on as given. alertShown goes out after showWindow, so
// listeners run once showing has been requested.
HostedWindow* Layer2D::presentAlert(HostedWindow* window, std::int32_t kind, int windowLevel)
{
    if (window == nullptr)
        return nullptr;
    if (windowLevel < 0)
        windowLevel = defaultAlertLevelValue;
    prepareAlert(window, kind);
    showWindow(window, windowLevel, true);
    dispatch(Layer2DEvent::alertShown);
    return window;
}

HostedWindow* Layer2D::buildAlert(const std::string& text, std::int32_t kind, int windowLevel)
{
    if (text.empty())
        return nullptr;
    HostedWindow* window = findReusableAlert(kind);
    if (window != nullptr) {
        // The old name is cleared on reuse; otherwise a lookup by that name would find a window
        // that now shows unrelated text.
        window->setName(std::string());
        window->setMessage(text);
    } else {
        window = createAlert(std::string(), text, kind);
    }
    return presentAlert(window, kind, windowLevel);
}

// Looks for a window in three steps: one already bearing the name, then a closed one of the same
// kind, which is renamed, then a new one. An alert with neither a string id nor a text registered
// gives null.
HostedWindow* Layer2D::showAlertByName(const std::string& alertName, std::int32_t kind, int windowLevel)
{
    const auto id = alertStringIds_.find(alertName);
    const auto text = alertTexts_.find(alertName);
    if (id == alertStringIds_.end() && text == alertTexts_.end())
        return nullptr;
    // A registered string id wins over a registered text. It is resolved at each showing, so a
    // change of language takes effect the next time the alert appears.
    const std::string message = id != alertStringIds_.end() ? localized(id->second) : text->second;
    HostedWindow* window = getAlertByName(alertName);
    if (window == nullptr) {
        window = findReusableAlert(kind);
        if (window != nullptr)
            window->setName(alertName);
    }
    if (window != nullptr)
        window->setMessage(message);
    else
        window = createAlert(alertName, message, kind);
    return presentAlert(window, kind, windowLevel);
}

// ---- Floating messages ------------------------------------------------------------------------

UIWidget* Layer2D::createMessageBox(const std::string& text)
{
    std::unique_ptr<UIWidget> box;
    if (layer2DHooks().makeLabelBox)
        box = layer2DHooks().makeLabelBox();
    if (!box)
        box = std::make_unique<UIWidget>();
    box->clearOptions();
    box->setPadding(messagePadding, -1.0f, -1.0f, -1.0f);
    const LayoutBase* column = messages_.get();
    const float margin = column != nullptr ? column->margin : 0.0f;
    // A layer 800 wide with the margin of 10 gives 780. Without a column the margin is 0 and the
    // box takes the full width.
    const float boxWidth = width - 2.0f * margin;
    box->setChildColorAlpha(WidgetChild::background, 0x000000, messageBackgroundAlpha, boxWidth, messageHeight);
    if (DisplayObject* label = box->getChildById(WidgetChild::label); label != nullptr)
        label->setWidth(boxWidth);
    box->setChildText(WidgetChild::label, text, std::string(), 0.0f, -1);
    return box.release();
}

// refreshNewest looks at the last box alone, while any other mode searches from the first. With A
// then B showing, a repeated A finds nothing under refreshNewest and gets a new box, but
// refreshAny returns the existing A.
UIWidget* Layer2D::findMatchingMessage(const std::string& text, std::int32_t mode) const
{
    LayoutBase* column = messages_.get();
    if (column == nullptr)
        return nullptr;
    std::vector<UIWidget*> boxes;
    for (DisplayObject* child : column->childList().get())
        if (child->getClassName() == labelBoxClass)
            if (auto* box = dynamic_cast<UIWidget*>(child); box != nullptr)
                boxes.push_back(box);
    if (boxes.empty())
        return nullptr;
    if (mode == MessageMode::refreshNewest)
        return boxes.back()->getLabelText() == text ? boxes.back() : nullptr;
    for (UIWidget* box : boxes)
        if (box->getLabelText() == text)
            return box;
    return nullptr;
}

// Both fades are queued at once, timed from now. With delay 1 and hold 3, the box appears at 1 s,
// starts to fade at 4 s and is gone at 4.6 s. A negative hold queues no fade out, so the box stays
// until it is hidden.
UIWidget* Layer2D::addMessage(const std::string& text, float delay, float hold)
{
    LayoutBase* column = messages_.get();
    if (column == nullptr)
        return nullptr;
    UIWidget* box = createMessageBox(text);
    column->addChild(box);
    fadeIn(box, -1.0f, delay);
    if (hold >= 0.0f)
        fadeOut(box, false, -1.0f, delay + hold);
    // The column's contents have changed, so it is aligned to its anchor again.
    layoutManager_->applyEntryTransform(Layer2DNames::messages);
    return box;
}

// Null has several meanings: the application is paused, there is no column, or a matching message
// was found and refreshed in place. Callers cannot take it as a failure.
UIWidget* Layer2D::showStickyMessage(const std::string& text, std::int32_t tag, std::int32_t mode, float hold)
{
    (void)tag;
    if (applicationPaused())
        return nullptr;
    if (mode == MessageMode::useDefault)
        mode = defaultMessageMode;
    if (mode == MessageMode::refreshNewest || mode == MessageMode::refreshAny) {
        if (UIWidget* shown = findMatchingMessage(text, mode); shown != nullptr) {
            // The fade in must come first: it starts with START_CANCEL_NOW, whereas the fade out
            // after it is queued without cancelling. The 0.1 s of fading in is added to the hold,
            // so a hold of 2 starts the fade out at 2.1 s.
            fadeIn(shown, refreshFadeSeconds, 0.0f);
            if (hold >= 0.0f)
                fadeOut(shown, false, -1.0f, hold + refreshFadeSeconds);
            return nullptr;
        }
    }
    return addMessage(text, 0.0f, hold);
}

UIWidget* Layer2D::showTimedMessage(
    const std::string& text, std::int32_t tag, std::int32_t mode, float delay, float hold)
{
    // Without a delay this is the same as a sticky message, which does its own pause check and
    // mode lookup.
    if (delay <= 0.0f)
        return showStickyMessage(text, tag, mode, hold);
    if (applicationPaused())
        return nullptr;
    if (mode == MessageMode::useDefault)
        mode = defaultMessageMode;
    if (mode == MessageMode::refreshNewest || mode == MessageMode::refreshAny) {
        if (UIWidget* shown = findMatchingMessage(text, mode); shown != nullptr) {
            fadeIn(shown, refreshFadeSeconds, delay);
            if (hold >= 0.0f)
                fadeOut(shown, false, -1.0f, delay + hold + refreshFadeSeconds);
            return nullptr;
        }
    }
    return addMessage(text, delay, hold);
}

UIWidget* Layer2D::showMessage(const std::string& text, std::int32_t tag, float hold)
{
    if (applicationPaused())
        return nullptr;
    return showStickyMessage(text, tag, MessageMode::useDefault, hold);
}

// Each key has its own deadline. With interval 2.5 at time 1000 the deadline is 3500: a call at
// 3499 shows nothing, and one at 3500 goes through. The refused call does not push the deadline
// back.
UIWidget* Layer2D::showMessageThrottled(
    const std::string& text, const std::string& key, std::int32_t tag, float interval, float hold)
{
    const std::int64_t now = nowMillis();
    // Multiplied as double before the cast, so fractions of a second survive: 0.25 becomes 250 ms,
    // not 0.
    const std::int64_t next = static_cast<std::int64_t>(static_cast<double>(interval) * millisecondsPerSecond) + now;
    const auto it = messageThrottle_.find(key);
    if (it != messageThrottle_.end() && it->second > now)
        return nullptr;
    // Stored before the message is shown, so the interval starts with the accepted call, whatever
    // showMessage returns.
    messageThrottle_[key] = next;
    return showMessage(text, tag, hold);
}

// Fades out each box with this text, not just the newest, and tells whether there was one.
bool Layer2D::hideMessage(const std::string& text)
{
    LayoutBase* column = messages_.get();
    if (column == nullptr)
        return false;
    bool matched = false;
    // Loops over a copy of the child list, so a box leaving the column cannot invalidate the
    // iteration.
    for (DisplayObject* child : std::vector<DisplayObject*>(column->childList().get())) {
        auto* box = dynamic_cast<UIWidget*>(child);
        if (box != nullptr && box->getLabelText() == text) {
            fadeOut(box, true, -1.0f, 0.0f);
            matched = true;
        }
    }
    return matched;
}

// A negative time selects the default fade of 0.6 s through fadeOut; 0 is passed on as it is.
void Layer2D::hideAllMessages(float seconds)
{
    LayoutBase* column = messages_.get();
    if (column == nullptr)
        return;
    for (DisplayObject* child : std::vector<DisplayObject*>(column->childList().get()))
        fadeOut(child, true, seconds, 0.0f);
}

// Starts from alpha 0 whatever the object showed before. Without a positive duration the object
// appears at once, or, if there is a delay, within one frame's time after it.
void Layer2D::fadeIn(DisplayObject* object, float duration, float delay)
{
    if (object == nullptr)
        return;
    AnimatorObject& animator = defaultAnimator();
    object->setAlpha(0.0f);
    if (duration <= 0.0f)
        duration = delay > 0.0f ? frameTime() : 0.0f;
    if (duration <= 0.0f) {
        // A running alpha animation must be stopped first, or it would overwrite the full alpha
        // set on the next line.
        animator.stopAnimation(object, &object->alpha, true);
        object->setAlpha(1.0f);
        return;
    }
    AnimatorObject::animateAlpha(
        animator, object, linearEasing, &object->alpha, AnimatorObject::START_CANCEL_NOW, duration, 1.0f, delay);
}

// With cancelOthers false, a fade in that is still pending or running is left alone, which lets
// addMessage queue both in a row. Hiding passes true, so the fade out takes over from them.
void Layer2D::fadeOut(DisplayObject* object, bool cancelOthers, float duration, float delay)
{
    if (object == nullptr)
        return;
    if (duration < 0.0f)
        duration = defaultFadeSeconds;
    Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), object, linearEasing, &object->alpha,
        cancelOthers ? AnimatorObject::START_CANCEL_NOW : 0, duration, 0.0f, delay);
    // The object leaves the display when the fade ends, so callers should not hold on to its
    // pointer past that time.
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

// ---- Screen flashes ---------------------------------------------------------------------------

DisplayObject* Layer2D::makeScreenFill(std::int32_t rgb, float alphaValue)
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    auto* fill = new Fill(
        rgb, bounds.getScreenWidth() + coverOverhang, bounds.getScreenHeight() + coverOverhang, alphaValue, 0.0f, 0.0f);
    fill->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    const std::array<float, 2> centre = bounds.getScreenCenter();
    fill->setPosition(centre[0], centre[1], 0.0f);
    return fill;
}

// Shows the colour at once, or after the delay, then holds and fades it. With delay 0.5, hold 1
// and fade 0.3, the fill appears at 0.5 s, starts to fade at 1.5 s and is removed at 1.8 s.
DisplayObject* Layer2D::flashScreen(std::int32_t rgb, float alphaValue, float fadeSeconds, float hold, float delay)
{
    DisplayObject* fill = makeScreenFill(rgb, alphaValue);
    fill->setRenderOnTop(true);
    DisplayObject::addChild(fill);
    // The base addChild does not restack, so this call puts the enabled overlays, such as the
    // messages, back above the new fill.
    restackOverlays();
    AnimatorObject& animator = defaultAnimator();
    if (delay > 0.0f) {
        // Hidden during the delay, then brought to full strength within one frame.
        fill->setAlpha(0.0f);
        AnimatorObject::animateAlpha(animator, fill, linearEasing, &fill->alpha, AnimatorObject::START_CANCEL_NOW,
            frameTime(), alphaValue, delay);
    }
    Animation* fade
        = AnimatorObject::animateAlpha(animator, fill, linearEasing, &fill->alpha, 0, fadeSeconds, 0.0f, delay + hold);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    return fill;
}

// Half of the duration goes into rising and half into falling, with the hold in between. With
// duration 1, hold 0.5 and delay 0.2, the fill rises from 0.2 to 0.7 s, stays until 1.2 s and is
// gone at 1.7 s.
DisplayObject* Layer2D::pulseScreen(std::int32_t rgb, float alphaValue, float duration, float hold, float delay)
{
    DisplayObject* fill = makeScreenFill(rgb, alphaValue);
    DisplayObject::addChild(fill);
    AnimatorObject& animator = defaultAnimator();
    const float half = duration / 2.0f;
    AnimatorObject::animateAlphaFromTo(
        animator, fill, linearEasing, &fill->alpha, AnimatorObject::START_CANCEL_NOW, half, 0.0f, alphaValue, delay);
    // Queued with flag 0, not START_CANCEL_NOW, so the rise started just before it is left to run.
    Animation* fade
        = AnimatorObject::animateAlpha(animator, fill, linearEasing, &fill->alpha, 0, half, 0.0f, half + hold + delay);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    return fill;
}
