// MoviePlayerListener: the full-screen movie facility: picks up a pending movie on the main
// thread's tick, shows it in the movie player under a touch view, fades it out at the end
// and reports every step on the movie event dispatcher.
#pragma once

#include "engine/platform/host/HostMoviePlayer.h"
#include "engine/platform/ios/MoviePlayerHelper.h"

#include <memory>
#include <string>

// Main thread only. The control set-up (0.7 s after loading) and the sound resume (0.7 s
// after a teardown) count down on the main thread's tick, like the start delay.
class MoviePlayerListener {
public:
    static constexpr int SCALING_MODE_LIMIT = 4;
    static constexpr int CONTROL_STYLE_NONE = 0;
    static constexpr int CONTROL_STYLE_EMBEDDED = 1;
    static constexpr double RESTART_DELAY = 0.8;
    static constexpr double FOLLOW_UP_DELAY = 0.7;

    struct Settings {
        int scalingMode = 2;
        int controlStyleMode = 1;
        double fadeDuration = 0.5;
        bool largeTouchView = true;
        bool skipOnTouch = true;
        bool suspendSound = true;
    };

    static MoviePlayerListener& instance();
    // Nothing pending, no player, default settings. For tests.
    static void resetForTests();

    // The start operation: the movie at `path` (a file when `isFile`, else a URL) starts at
    // the first tick after the start delay; the stand-in player plays for `durationSeconds`.
    void startMovie(const std::string& path, bool isFile, double durationSeconds);
    void setMovieScalingMode(int mode);
    void setMovieBackgroundColour(int red, int green, int blue);

    // GlobalEvent::mainThreadTick.
    void tick(double seconds);
    void onLoadStateChanged();
    void post(int type);
    // GlobalEvent::applicationTeardown: stops and tears down, drops every movie-event listener.
    void shutdown();

    HostMoviePlayer* player() const { return player_.get(); }
    MoviePlayerHelper* touchView() const { return touchView_.get(); }
    bool controlsShown() const { return controlsShown_; }
    double startDelay() const { return startDelay_; }
    Settings settings;

private:
    void createPlayer();
    void finish();
    void teardown();

    std::string pending_;
    bool pendingIsFile_ = false;
    double pendingDuration_ = 0.0;
    double startDelay_ = 0.0;
    std::shared_ptr<HostMoviePlayer> player_;
    std::unique_ptr<MoviePlayerHelper> touchView_;
    bool shouldPlay_ = false;
    bool controlsShown_ = false;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    double controlSetupLeft_ = -1.0;
    double soundResumeLeft_ = -1.0;
};
