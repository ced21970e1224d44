// IOSPluginGameReplay: the platform's screen recording over the screen recorder: requests
// are flags served on the main thread's tick, results come back as alerts and events on the
// game thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Stopwatch.h"
#include "engine/platform/IGameReplay.h"
#include "engine/platform/host/HostScreenRecorder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The pending alert and close, the event queue and the preview are filled by the main
// thread and the recorder's threads and taken by the game thread, all under one lock; the
// request flags are atomics. A stop the recorder never answers ends by itself after
// `STOP_TIMEOUT` seconds.
class IOSPluginGameReplay : public IGameReplay {
public:
    static constexpr double STOP_TIMEOUT = 5.0;
    using Clock = std::function<double()>;

    IOSPluginGameReplay();
    ~IOSPluginGameReplay() override;

    bool isAvailable() override;
    bool isRecording() override;
    bool isMicrophoneEnabled() override;
    void setMicrophoneEnabled(bool on) override;
    bool isStarting() override;
    bool isPreviewRequested() override { return previewRequested; }
    void requestStart() override { startRequested = true; }
    bool requestStop() override;
    bool requestPreview() override;
    void requestStopAndPreview() override;
    void requestDiscard() override;

    virtual void setUp();
    // GlobalEvent::updateEvent (game thread).
    virtual void onFrame();
    // GlobalEvent::mainThreadTick (main thread).
    virtual void onMainThreadTick();
    virtual bool hasPreview();
    virtual void clearStopping() { stopping = false; }
    // The player closed the preview (main thread).
    void previewControllerDidFinish();

    // Seconds of the stop timeout's clock (tests give their own).
    void setClock(Clock clock);

    std::atomic<bool> startRequested { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> stopping { false };
    std::atomic<bool> previewRequested { false };
    std::atomic<bool> discardRequested { false };

private:
    void queueEvent(int type);
    void setPendingAlert(const std::string& name);
    void setPendingClose(const std::string& name);
    void setPreview(HostScreenRecorder::Preview preview);
    void onFrameEvent(Event* event);
    double now();

    std::mutex lock_;
    std::string pendingAlert_;
    std::string pendingClose_;
    std::vector<int> events_;
    HostScreenRecorder::Preview preview_;
    bool delegateCreated_ = false;
    bool alertTextsSet_ = false;
    double stopStarted_ = 0.0;
    Clock clock_;
    Stopwatch watch_;
};
