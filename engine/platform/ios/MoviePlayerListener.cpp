#include "engine/platform/ios/MoviePlayerListener.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/Initializer.h"
#include "engine/core/MoviePlayback.h"
#include "engine/graphics/ScreenMetrics.h"

#include <array>
#include <cstdint>

namespace {

constexpr const char* fileScheme = "file://";
// Remaining time below which a countdown of summed tick steps counts as run out.
constexpr double countdownTolerance = 1e-9;

void onTick(Event* event)
{
    (void)event;
    const double rate = static_cast<double>(frameRate());
    MoviePlayerListener::instance().tick(rate > 0.0 ? 1.0 / rate : 0.0);
}

void onTeardown(Event* event)
{
    (void)event;
    MoviePlayerListener::instance().shutdown();
}

// Counts a pending follow-up down; true once when it runs out.
bool countDown(double& left, double seconds)
{
    if (left < 0.0)
        return false;
    left -= seconds;
    if (left > countdownTolerance)
        return false;
    left = -1.0;
    return true;
}

} // namespace

INITIALIZER(MoviePlayerListener,
    {
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&onTick));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onTeardown));
    },
    {});

MoviePlayerListener& MoviePlayerListener::instance()
{
    static MoviePlayerListener listener;
    return listener;
}

void MoviePlayerListener::resetForTests()
{
    MoviePlayerListener& listener = instance();
    listener.teardown();
    listener.touchView_.reset();
    listener.settings = Settings {};
    listener.startDelay_ = 0.0;
    listener.soundResumeLeft_ = -1.0;
    listener.red_ = listener.green_ = listener.blue_ = 0;
    MoviePlayback::instance().otherAudioPlaying = false;
    movieEvents().removeAllEventListeners();
}

void MoviePlayerListener::startMovie(const std::string& path, bool isFile, double durationSeconds)
{
    pending_ = path;
    pendingIsFile_ = isFile;
    pendingDuration_ = durationSeconds;
}

void MoviePlayerListener::setMovieScalingMode(int mode)
{
    settings.scalingMode = mode;
    if (player_ && mode < SCALING_MODE_LIMIT)
        player_->setScalingMode(mode);
}

void MoviePlayerListener::setMovieBackgroundColour(int red, int green, int blue)
{
    red_ = red;
    green_ = green;
    blue_ = blue;
    if (player_)
        player_->setBackgroundColour(red, green, blue);
}

void MoviePlayerListener::tick(double seconds)
{
    startDelay_ -= seconds;
    if (countDown(controlSetupLeft_, seconds)) {
        controlsShown_ = true;
        if (!settings.largeTouchView && player_ && settings.controlStyleMode == CONTROL_STYLE_NONE)
            player_->setControlStyle(CONTROL_STYLE_EMBEDDED);
        else if (!settings.largeTouchView && player_ && settings.controlStyleMode == CONTROL_STYLE_EMBEDDED)
            player_->setControlStyle(CONTROL_STYLE_NONE);
    }
    if (countDown(soundResumeLeft_, seconds))
        ISoundEngine::instance().resumeContext();
    // The player's notices may tear it down while it advances.
    if (std::shared_ptr<HostMoviePlayer> current = player_; current)
        current->advance(seconds);
    if (pending_.empty()) {
        MoviePlayback& playback = MoviePlayback::instance();
        if (player_ && shouldPlay_ && !playback.playing) {
            player_->play();
            playback.playing = true;
            if (settings.suspendSound)
                ISoundEngine::instance().suspendContext();
            soundResumeLeft_ = -1.0;
        } else if (player_ && !shouldPlay_ && playback.playing) {
            player_->stop();
            playback.playing = false;
        }
        return;
    }
    if (startDelay_ > countdownTolerance)
        return;
    createPlayer();
}

void MoviePlayerListener::createPlayer()
{
    const std::string url = pendingIsFile_ ? fileScheme + pending_ : pending_;
    const double duration = pendingDuration_;
    teardown();
    // No other program's audio plays on this host.
    MoviePlayback::instance().otherAudioPlaying = false;
    player_ = std::make_shared<HostMoviePlayer>(url, duration);
    player_->prepareToPlay();
    shouldPlay_ = true;
    MoviePlayback::instance().playing = false;
    player_->setControlStyle(CONTROL_STYLE_NONE);
    setMovieScalingMode(settings.scalingMode);
    setMovieBackgroundColour(red_, green_, blue_);
    if (!touchView_)
        touchView_ = std::make_unique<MoviePlayerHelper>(settings.largeTouchView);
    touchView_->viewAdded = false;
    MoviePlayerHelper* view = touchView_.get();
    player_->setLoadStateNotice([view] { view->movieLoadStateChanged(); });
    player_->setFinishedNotice([view] { view->moviePlayBackDidFinish(); });
}

void MoviePlayerListener::onLoadStateChanged()
{
    if (!player_ || player_->loadState() == 0)
        return;
    player_->setLoadStateNotice({});
    // The screen's frame; this host's view is never rotated against its screen.
    const std::array<std::int32_t, 2> screen = getScreenSize();
    player_->setViewFrame(static_cast<float>(screen[0]), static_cast<float>(screen[1]));
    player_->setViewShown(true);
    if (touchView_)
        touchView_->viewAdded = true;
    post(MovieEvent::loaded);
}

void MoviePlayerListener::post(int type)
{
    MoviePlayback& playback = MoviePlayback::instance();
    if (type == MovieEvent::loaded) {
        controlSetupLeft_ = FOLLOW_UP_DELAY;
    } else if (type == MovieEvent::finished) {
        if (playback.playing) {
            finish();
            // A fade under way reports the end once, when it is over.
            if (player_)
                return;
        }
    } else if (type == MovieEvent::touchBegan && settings.skipOnTouch) {
        if (playback.playing)
            finish();
        return;
    }
    if (type >= MovieEvent::touchBegan && type <= MovieEvent::touchTapped && !controlsShown_)
        return;
    movieEvents().dispatch(type, &movieEvents());
}

void MoviePlayerListener::finish()
{
    if (!player_)
        return;
    if (settings.fadeDuration > 0.0 && player_->viewAlpha() > 0.0f) {
        MoviePlayerHelper* view = touchView_.get();
        player_->animateAlpha(0.0f, settings.fadeDuration, [view] {
            if (view != nullptr)
                view->moviePlayBackDidFinish();
        });
        return;
    }
    teardown();
    soundResumeLeft_ = FOLLOW_UP_DELAY;
}

void MoviePlayerListener::teardown()
{
    if (player_) {
        player_->setLoadStateNotice({});
        player_->setFinishedNotice({});
        player_->setViewShown(false);
        player_->stop();
        player_.reset();
    }
    if (touchView_)
        touchView_->viewAdded = false;
    pending_.clear();
    shouldPlay_ = false;
    controlsShown_ = false;
    MoviePlayback::instance().playing = false;
    MoviePlayback::instance().otherAudioPlaying = false;
    startDelay_ = RESTART_DELAY;
    controlSetupLeft_ = -1.0;
}

void MoviePlayerListener::shutdown()
{
    teardown();
    movieEvents().removeAllEventListeners();
}
