/*
 * Serves screen recording requests on the main thread and hands the outcomes to the game thread. A
 * request sets a flag; the next main thread tick turns it into a recorder call, whose completion
 * finds the current plug-in again and updates its state. Alerts to show or close and events to
 * send are parked under the lock, and the next frame takes them all out and acts on them. A normal
 * run goes from start to stop, to a stored preview, to its showing, and closing the preview
 * discards the recording.
 */
#include "engine/platform/ios/IOSPluginGameReplay.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/Initializer.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/StringIds.h"

#include <string>

namespace {

// These names also identify an alert when it is closed, so showing and closing must use the same
// one.
constexpr const char* startAlert = "startRecording";
constexpr const char* startErrorAlert = "startRecordingError";
constexpr const char* loadingAlert = "loading";
constexpr int startAlertLevel = 4;
constexpr int loadingAlertLevel = 2;
constexpr int defaultAlertLevel = -1;

void install(Event* event)
{
    (void)event;
    IGameReplay::setInstance(std::make_unique<IOSPluginGameReplay>());
}

void remove(Event* event)
{
    (void)event;
    IGameReplay::resetInstance();
}

// The tick reaches the recorder's plug-in through a plain function (it is made on the game
// thread).
void tickCurrent(Event* event)
{
    (void)event;
    IGameReplay::withCurrent([](IGameReplay& replay) {
        if (auto* platform = dynamic_cast<IOSPluginGameReplay*>(&replay); platform != nullptr)
            platform->onMainThreadTick();
    });
}

// The recorder's completions come on its own thread and reach the plug-in that is current
// then.
void withPlatform(const std::function<void(IOSPluginGameReplay&)>& use)
{
    IGameReplay::withCurrent([&use](IGameReplay& replay) {
        if (auto* platform = dynamic_cast<IOSPluginGameReplay*>(&replay); platform != nullptr)
            use(*platform);
    });
}

} // namespace

INITIALIZER(IOSPluginGameReplay,
    {
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&tickCurrent));
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&remove));
    },
    {});

IOSPluginGameReplay::IOSPluginGameReplay()
{
    className = "IOSPluginGameReplay";
    setUp();
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &IOSPluginGameReplay::onFrameEvent));
}

IOSPluginGameReplay::~IOSPluginGameReplay()
{
    GlobalEvents::removeListenersOf(this);
}

void IOSPluginGameReplay::onFrameEvent(Event* event)
{
    (void)event;
    onFrame();
}

void IOSPluginGameReplay::setClock(Clock clock)
{
    std::lock_guard<std::mutex> hold(lock_);
    clock_ = std::move(clock);
}

// The clock is copied under the lock but called outside it, so a supplied clock may itself use
// this object. Without one, the stopwatch gives the time.
double IOSPluginGameReplay::now()
{
    Clock clock;
    {
        std::lock_guard<std::mutex> hold(lock_);
        clock = clock_;
    }
    return clock ? clock() : static_cast<double>(watch_.getElapsedSeconds());
}

bool IOSPluginGameReplay::isAvailable()
{
    return HostScreenRecorder::sharedRecorder().isAvailable();
}

bool IOSPluginGameReplay::isRecording()
{
    return HostScreenRecorder::sharedRecorder().isRecording();
}

bool IOSPluginGameReplay::isMicrophoneEnabled()
{
    return HostScreenRecorder::sharedRecorder().isMicrophoneEnabled();
}

void IOSPluginGameReplay::setMicrophoneEnabled(bool on)
{
    if (isAvailable())
        HostScreenRecorder::sharedRecorder().setMicrophoneEnabled(on);
}

// Covers both the wait for the tick and the time the start alert is open.
bool IOSPluginGameReplay::isStarting()
{
    return startRequested || CorvaneApplication::isAlertOpen(startAlert);
}

bool IOSPluginGameReplay::requestStop()
{
    const bool recording = isRecording();
    if (recording)
        stopRequested = true;
    return recording;
}

// Accepted during a recording too, when no preview exists yet. The flag then stays set until a
// stop has delivered one.
bool IOSPluginGameReplay::requestPreview()
{
    if (!isRecording() && !hasPreview())
        return false;
    previewRequested = true;
    return true;
}

void IOSPluginGameReplay::requestStopAndPreview()
{
    if (!isRecording())
        return;
    stopRequested = true;
    previewRequested = true;
}

// Drops a waiting preview request and stops a running recording first; the tick holds the discard
// back while that stop is unanswered.
void IOSPluginGameReplay::requestDiscard()
{
    previewRequested = false;
    discardRequested = true;
    if (isRecording())
        stopRequested = true;
}

// Takes effect once, the first time the recorder is available. It is called again when a preview
// arrives, in case the recorder was unavailable at construction.
void IOSPluginGameReplay::setUp()
{
    if (delegateCreated_ || !isAvailable())
        return;
    delegateCreated_ = true;
    HostScreenRecorder::sharedRecorder().setMicrophoneEnabled(true);
}

bool IOSPluginGameReplay::hasPreview()
{
    std::lock_guard<std::mutex> hold(lock_);
    return preview_ != nullptr;
}

void IOSPluginGameReplay::setPreview(HostScreenRecorder::Preview preview)
{
    std::lock_guard<std::mutex> hold(lock_);
    preview_ = std::move(preview);
}

void IOSPluginGameReplay::queueEvent(int type)
{
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(type);
}

void IOSPluginGameReplay::setPendingAlert(const std::string& name)
{
    std::lock_guard<std::mutex> hold(lock_);
    pendingAlert_ = name;
}

void IOSPluginGameReplay::setPendingClose(const std::string& name)
{
    std::lock_guard<std::mutex> hold(lock_);
    pendingClose_ = name;
}

void IOSPluginGameReplay::onMainThreadTick()
{
    HostScreenRecorder& recorder = HostScreenRecorder::sharedRecorder();
    if (!recorder.isAvailable())
        return;
    // With a stop begun at 10.0, a tick at 14.9 keeps waiting and one at 15.0 gives up, which also
    // lets a pending discard go ahead.
    if (stopping && now() - stopStarted_ >= STOP_TIMEOUT)
        clearStopping();
    // The exchange reads and clears the flag in one step, so one request is served once. A pending
    // stop keeps the preview request alive, because requestStopAndPreview sets both flags
    // together.
    if (startRequested.exchange(false)) {
        if (!stopRequested)
            previewRequested = false;
        setPreview(nullptr);
        // Parked before the recorder is called, so the completion's close cannot come ahead of it.
        // The completion closes the alert whether or not the start succeeded.
        setPendingAlert(startAlert);
        recorder.startRecording(
            [](bool) { withPlatform([](IOSPluginGameReplay& replay) { replay.setPendingClose(startAlert); }); });
    }
    if (stopRequested.exchange(false)) {
        // Must be set before stopRecording, whose completion clears it; set afterwards, a quick
        // answer would leave it on until the timeout.
        stopping = true;
        setPreview(nullptr);
        stopStarted_ = now();
        recorder.stopRecording([](HostScreenRecorder::Preview preview, bool ok) {
            withPlatform([&preview, ok](IOSPluginGameReplay& replay) {
                replay.stopping = false;
                // A successful stop without a preview also drops the preview request, since
                // nothing will come to satisfy it. After a failed stop the request stays set.
                if (!ok || preview == nullptr) {
                    replay.setPreview(nullptr);
                    if (ok)
                        replay.previewRequested = false;
                    return;
                }
                replay.setUp();
                preview->setFinishHandler(
                    [] { withPlatform([](IOSPluginGameReplay& current) { current.previewControllerDidFinish(); }); });
                replay.setPreview(preview);
            });
        });
    }
    // A request made before the preview exists waits here, tick after tick. Moving the preview out
    // below empties the slot, so it is shown once.
    if (previewRequested && hasPreview()) {
        previewRequested = false;
        setPendingAlert(loadingAlert);
        ISoundEngine::instance().pauseAllSounds();
        HostScreenRecorder::Preview shown;
        {
            std::lock_guard<std::mutex> hold(lock_);
            shown = std::move(preview_);
        }
        shown->presented = true;
        queueEvent(GameReplayEvent::previewPresented);
    }
    // Waits for the recorder to answer the stop, or for the timeout, so the recording is not
    // discarded while it is still being finished.
    if (discardRequested && !stopping) {
        discardRequested = false;
        setPreview(nullptr);
        recorder.discardRecording([] {
            withPlatform([](IOSPluginGameReplay& replay) { replay.queueEvent(GameReplayEvent::recordingDiscarded); });
        });
    }
}

// Undoes what showing the preview did: sounds resume and the loading alert closes. The discard
// goes through the flag and is served on a later tick.
void IOSPluginGameReplay::previewControllerDidFinish()
{
    ISoundEngine::instance().resumeAllSounds();
    setPendingClose(loadingAlert);
    queueEvent(GameReplayEvent::previewClosed);
    requestDiscard();
}

void IOSPluginGameReplay::onFrame()
{
    std::string alert;
    std::string close;
    std::vector<int> events;
    {
        // Swapping everything out keeps the lock short and leaves it free during dispatch, so an
        // event handler may call methods that take it. The alert and close slots hold one name
        // each, so a later one replaces an earlier one, while events queue up in order.
        std::lock_guard<std::mutex> hold(lock_);
        alert.swap(pendingAlert_);
        close.swap(pendingClose_);
        events.swap(events_);
    }
    // The alerts live on the top layer, which the game thread owns.
    if (!alert.empty() && CorvaneApplication::topLayer() != nullptr) {
        if (!alertTextsSet_) {
            CorvaneApplication::setAlertStringId(startAlert, StringId::MESSAGE_LOADING);
            CorvaneApplication::setAlertStringId(startErrorAlert, StringId::ERROR_GENERIC);
            alertTextsSet_ = true;
        }
        const int level = alert == startAlert ? startAlertLevel
            : alert == loadingAlert           ? loadingAlertLevel
                                              : defaultAlertLevel;
        CorvaneApplication::showNamedAlert(alert, level);
    }
    // Closing comes after showing, so an alert whose show and close fall in the same frame does
    // not stay open.
    if (!close.empty())
        CorvaneApplication::closeAlert(close);
    for (int type : events)
        dispatch(type);
}
