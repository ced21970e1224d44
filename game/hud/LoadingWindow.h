// LoadingWindow: the full-screen window shown while something long loads: "Loading...", a thin
// progress bar from 0 to 100 and, when tips exist, a rotating tip.
//
// Threads. Once the window has opened it runs `beforeLoading` and queues `runLoading` as a
// thread job of slot 0, which the main thread's tick starts on a detached thread of its own.
// The job is a plain function, not bound to the window: it takes the oldest pending load and
// runs its work, which reports progress and its end through a `LoadingHandOver` only. The
// window applies what the hand-over holds on the game thread at its next frame; the work
// thread never touches the window, and a window destroyed while its work runs leaves the late
// reports unread.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class InputEvent;
class ProgressBar;
class TextField;

// What the loading work reports to the game thread (any thread; its own lock).
class LoadingHandOver {
public:
    void reportProgress(float value);
    void reportFinished();
    // Game thread: the newest progress reported since the last take, and whether the end was
    // reported (then once only).
    std::optional<float> takeProgress();
    bool takeFinished();

private:
    std::mutex mutex_;
    std::optional<float> progress_;
    bool finished_ = false;
    bool finishTaken_ = false;
};

class LoadingWindow : public Window {
public:
    // The work of one loading, run on the loading thread; it reports through the hand-over
    // only (the end is reported for it when it returns).
    using LoadingWork = std::function<void(LoadingHandOver& progress)>;

    static constexpr std::int32_t threadSlot = 0;
    static constexpr float defaultTipHoldTime = 3.0f;
    static constexpr float defaultTipFadeTime = 0.5f;
    static constexpr float fadeSeconds = 0.5f;
    static constexpr double progressMaximum = 100.0;

    LoadingWindow();
    ~LoadingWindow() override;

    // Empty hook, run on the game thread when the window has opened, before the work starts.
    virtual void beforeLoading() { }
    // The work to run; none in the base window. Called on the game thread.
    virtual LoadingWork loadingWork() { return {}; }
    // The slot-0 job: runs the oldest pending load's work, then reports its end.
    static void runLoading();
    // Marks loading finished and closes, or shows the continue prompt (game thread).
    virtual void onLoadingFinished();
    // The bar's value (game thread); the bar clamps it to 0..100.
    virtual void setProgress(float value);
    virtual void showNextTip(Event* event);
    // Per frame: applies what the loading work reported.
    void applyReports(Event* event);

    bool handleTouch(InputEvent* record) override;
    void onOpenAnimationDone(Event* event) override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    void onCloseFinished(Event* event);

    // Class-wide tips and the index of the last one shown (game thread).
    static std::vector<std::string>& loadingTips();
    static std::int32_t& currentTipIndex();
    // No tips, no pending loads. For tests.
    static void resetForTests();

    TextField* getTipText() const { return tipText.get(); }
    TextField* getStatusText() const { return statusText.get(); }
    ProgressBar* getProgressBar() const { return progressBar.get(); }

    float tipHoldTime = defaultTipHoldTime;
    float tipFadeTime = defaultTipFadeTime;
    bool loadingFinished = false;
    bool waitForTap = false;
    bool showTips = true;

private:
    WeakPointer<TextField> tipText;
    WeakPointer<TextField> statusText;
    WeakPointer<ProgressBar> progressBar;
    std::shared_ptr<LoadingHandOver> handOver_;
    bool listening_ = false;
};
