/*
 * Shows a full-screen progress window, hands its work to a loading thread and, once that is done,
 * closes or waits for a tap. The end of the open animation queues the work with a fresh hand-over,
 * then asks for a thread job, which takes one queued load, runs it and marks its hand-over
 * finished. A per-frame listener on the game thread carries progress to the bar and, at the
 * finish, takes itself off and calls onLoadingFinished. One lock guards the queue and another sits
 * in each hand-over. Tips cycle separately, driven by their own fades.
 */
#include "game/hud/LoadingWindow.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Threads.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/Device.h"
#include "engine/text/FontSlots.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/ProgressBar.h"

#include <deque>
#include <utility>

namespace {

constexpr std::int32_t textFontSize = 6;
constexpr std::int32_t gridRows = 8;
constexpr std::int32_t gridColumns = 9;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr float edgeInset = 20.0f;
constexpr float statusY = 24.0f;
constexpr float barY = 10.0f;
constexpr float barHeight = 2.0f;
constexpr std::int32_t rightAlignment = 3;
constexpr int quadraticOut = 2;
constexpr int linear = 0;
// The tip's fade-in replaces whatever runs on it; the fade-out waits behind it.
constexpr int cancelFlag = 1;
constexpr int queueFlag = 0;
constexpr const char* padButtonName = "A";
constexpr const char* clickPrompt = "Click to continue...";

// One loading waiting for its thread: the work and where it reports.
struct PendingLoad {
    LoadingWindow::LoadingWork work;
    std::shared_ptr<LoadingHandOver> handOver;
};

// The loads queued by windows and not yet taken by a loading thread. Windows queue on the
// game thread; loading threads take from their own threads.
struct PendingLoads {
    std::mutex mutex;
    std::deque<PendingLoad> loads;
};

PendingLoads& pendingLoads()
{
    static PendingLoads pending;
    return pending;
}

} // namespace

// Overwrites a value not yet taken, so reports of 10 and 40 between two frames leave only 40 for
// the bar.
void LoadingHandOver::reportProgress(float value)
{
    const std::lock_guard<std::mutex> guard(mutex_);
    progress_ = value;
}

void LoadingHandOver::reportFinished()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    finished_ = true;
}

std::optional<float> LoadingHandOver::takeProgress()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return std::exchange(progress_, std::nullopt);
}

bool LoadingHandOver::takeFinished()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!finished_ || finishTaken_)
        return false;
    finishTaken_ = true;
    return true;
}

LoadingWindow::LoadingWindow()
{
    className = "LoadingWindow";
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float sw = bounds.getScreenWidth();
    const float sh = bounds.getScreenHeight();
    setWidth(sw);
    setHeight(sh);

    auto* tip = new TextField(FontSlots::instance().getFontSlotName(1), textFontSize, gridRows, gridColumns);
    tip->setTextColor(white);
    tip->setWordWrap(true);
    tip->setWidth(sw - 2.0f * edgeInset);
    tip->setTextFormat("%s", " ");
    tip->setPosition(edgeInset, sh - edgeInset - tip->getTextHeight(false), 0.0f);
    addChild(tip);
    tipText = tip;

    auto* status = new TextField(FontSlots::instance().getFontSlotName(0), textFontSize, gridRows, gridColumns);
    status->setTextColor(white);
    status->setWordWrap(true);
    status->setAlignment(rightAlignment, -1);
    status->setWidth(sw - 2.0f * edgeInset);
    status->setPosition(edgeInset, statusY, 0.0f);
    status->setText(Text::localizedText(StringId::MESSAGE_LOADING));
    addChild(status);
    statusText = status;

    auto* bar = new ProgressBar(static_cast<std::int32_t>(white), sw - 2.0f * edgeInset, barHeight);
    bar->addColorStop(static_cast<std::int32_t>(white), 1.0f);
    bar->animateChanges = true;
    bar->labelShown = true;
    bar->setRange(0.0, progressMaximum);
    bar->setSegments(std::string(), 1, false, bar->width / progressMaximum, 0.0f, 0.0f, 0.0f);
    bar->setProgress(false, 0.0);
    bar->setPosition(edgeInset, barY, 0.0f);
    addChild(bar);
    progressBar = bar;
}

LoadingWindow::~LoadingWindow()
{
    // This listener and the one on the tip's fade-out are both bound to this window, so they are
    // ended before its members go.
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &LoadingWindow::applyReports));
    if (TextField* tip = tipText.get(); tip != nullptr)
        stopAnimationsOf(tip, true);
    // The work may still run: its hand-over outlives the window and nobody reads it again.
    handOver_.reset();
}

std::vector<std::string>& LoadingWindow::loadingTips()
{
    static std::vector<std::string> tips;
    return tips;
}

// -1 means that no tip has been picked yet. The index is shared by the whole class, so the next
// window goes on with the following tip instead of repeating the last.
std::int32_t& LoadingWindow::currentTipIndex()
{
    static std::int32_t index = -1;
    return index;
}

void LoadingWindow::resetForTests()
{
    loadingTips().clear();
    currentTipIndex() = -1;
    PendingLoads& pending = pendingLoads();
    const std::lock_guard<std::mutex> guard(pending.mutex);
    pending.loads.clear();
}

// Jobs and loads are not paired: with two windows waiting, whichever job runs first takes the load
// queued first. The queue is locked only for the take, since holding it through a long work would
// stall the game thread at its next push. A job that finds nothing queued returns without
// reporting.
void LoadingWindow::runLoading()
{
    PendingLoad load;
    {
        PendingLoads& pending = pendingLoads();
        const std::lock_guard<std::mutex> guard(pending.mutex);
        if (pending.loads.empty())
            return;
        load = std::move(pending.loads.front());
        pending.loads.pop_front();
    }
    // An empty work, as the base window supplies, is skipped and the end is reported at once. The
    // local load shares ownership of the hand-over, so the reports have a target even after the
    // window is destroyed.
    if (load.work)
        load.work(*load.handOver);
    load.handOver->reportFinished();
}

void LoadingWindow::onOpenAnimationDone(Event* event)
{
    Window::onOpenAnimationDone(event);
    if (showTips && !loadingTips().empty())
        showNextTip(nullptr);
    beforeLoading();
    // A new hand-over for each opening keeps late reports of an earlier work out of this one.
    handOver_ = std::make_shared<LoadingHandOver>();
    {
        PendingLoads& pending = pendingLoads();
        const std::lock_guard<std::mutex> guard(pending.mutex);
        // loadingWork() runs with the queue's lock held, so an override must not call runLoading
        // or resetForTests, which lock the same non-recursive mutex.
        pending.loads.push_back(PendingLoad { loadingWork(), handOver_ });
    }
    if (!listening_) {
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &LoadingWindow::applyReports));
        listening_ = true;
    }
    // Asked for last: a job that started before the push could find the queue empty and return,
    // and this load would be left waiting.
    addThreadJob(threadSlot, Functor(&LoadingWindow::runLoading));
}

void LoadingWindow::applyReports(Event* event)
{
    (void)event;
    if (!handOver_)
        return;
    if (const std::optional<float> value = handOver_->takeProgress(); value.has_value())
        setProgress(*value);
    if (handOver_->takeFinished()) {
        // The last value may have come in after the read above, just before the end.
        if (const std::optional<float> last = handOver_->takeProgress(); last.has_value())
            setProgress(*last);
        // The listener goes before onLoadingFinished, which may close the window; after the finish
        // there is nothing more to poll.
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &LoadingWindow::applyReports));
        listening_ = false;
        onLoadingFinished();
    }
}

void LoadingWindow::setProgress(float value)
{
    if (ProgressBar* bar = progressBar.get(); bar != nullptr)
        bar->setProgress(false, value);
}

// Picks a random tip the first time, then steps through the list: with 3 tips, index 2 becomes 3
// and wraps to 0. The cycle keeps itself going, as the fade-out's completion calls this method
// again; it stops when the tips are gone, when the hold time is 0 or less, or when no fade-out was
// made.
void LoadingWindow::showNextTip(Event* event)
{
    (void)event;
    const std::vector<std::string>& tips = loadingTips();
    TextField* tip = tipText.get();
    if (tips.empty() || tip == nullptr)
        return;
    std::int32_t& index = currentTipIndex();
    if (index < 0)
        index = randomInt(0, static_cast<std::int32_t>(tips.size()) - 1);
    else
        ++index;
    if (index >= static_cast<std::int32_t>(tips.size()))
        index = 0;
    tip->assignText(tips[static_cast<std::size_t>(index)]);
    AnimatorObject& animator = defaultAnimator();
    AnimatorObject::animateAlphaFromTo(animator, tip, linear, &tip->alpha, cancelFlag, tipFadeTime, 0.0f, 1.0f, 0.0f);
    if (tipHoldTime > 0.0f) {
        // With the defaults the fade-out is given 3.0 + 0.5 = 3.5 seconds, which counts the
        // fade-in as well as the hold.
        Animation* out = AnimatorObject::animateAlpha(
            animator, tip, linear, &tip->alpha, queueFlag, tipFadeTime, 0.0f, tipHoldTime + tipFadeTime);
        if (out != nullptr)
            out->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &LoadingWindow::showNextTip));
    }
}

void LoadingWindow::onLoadingFinished()
{
    // Set before the choice below, because handleTouch accepts the closing tap only once this is
    // true.
    loadingFinished = true;
    if (!waitForTap) {
        close(true);
        return;
    }
    if (TextField* status = statusText.get(); status != nullptr) {
        const IGamePad* pad = IGamePad::instance();
        if (pad != nullptr && pad->isConnected(0))
            status->setText(Text::localizedText(StringId::MESSAGE_PRESS_CONTROLLER_BUTTON_TO_CONTINUE, padButtonName));
        else if (Device::deviceType() == Device::DEVICE_TYPE_POINTER)
            status->setText(clickPrompt);
        else
            status->setTextById(StringId::MESSAGE_TAP_TO_CONTINUE);
    }
    if (ProgressBar* bar = progressBar.get(); bar != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), bar, linear, &bar->alpha, cancelFlag, fadeSeconds, 0.0f, 0.0f);
}

// A tap or pad press closes the window only after loading has finished; until then, and for a null
// record, the event goes to the base class.
bool LoadingWindow::handleTouch(InputEvent* record)
{
    if (record != nullptr && loadingFinished && isOpen()
        && (record->phase == InputEvent::TOUCH_TAPPED || record->phase == InputEvent::GAMEPAD_PRESSED)) {
        close(true);
        return false;
    }
    return Window::handleTouch(record);
}

void LoadingWindow::playOpenAnimation()
{
    setAlpha(0.0f);
    setScale(1.0f, 1.0f, scaleZ);
    setPosition(0.0f, 0.0f, z);
    // Loading begins in onOpenAnimationDone, so when no animation is made it is called directly;
    // without that the window would stay up with no work queued.
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), this, quadraticOut, &alpha, AnimatorObject::START_CANCEL_NOW, fadeSeconds, 1.0f, 0.0f);
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &LoadingWindow::onOpenAnimationDone));
    else
        onOpenAnimationDone(nullptr);
}

void LoadingWindow::playCloseAnimation()
{
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), this, quadraticOut, &alpha, AnimatorObject::START_CANCEL_NOW, fadeSeconds, 0.0f, 0.0f);
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &LoadingWindow::onCloseFinished));
    else
        onCloseFinished(nullptr);
}

void LoadingWindow::onCloseFinished(Event* event)
{
    // The tip cycle ends with the window's closing.
    if (TextField* tip = tipText.get(); tip != nullptr)
        stopAnimationsOf(tip, true);
    Window::onCloseAnimationDone(event);
}
