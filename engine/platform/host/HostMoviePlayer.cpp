/*
 * Elapsed time drives this player: the setters store values, and `advance` moves loading, playback
 * and the fade on, in that order, running their notices inside the tick. There is no lock, so the
 * calls belong on the ticking thread.
 */
#include "engine/platform/host/HostMoviePlayer.h"

namespace {

// Summed tick steps this close to a duration have reached it.
constexpr double durationTolerance = 1e-9;

} // namespace

HostMoviePlayer::HostMoviePlayer(std::string url, double durationSeconds)
    : url_(std::move(url))
    , duration_(durationSeconds)
{
}

void HostMoviePlayer::setBackgroundColour(int red, int green, int blue)
{
    (void)red;
    (void)green;
    (void)blue;
}

void HostMoviePlayer::setViewFrame(float width, float height)
{
    width_ = width;
    height_ = height;
}

void HostMoviePlayer::animateAlpha(float target, double seconds, Notice completion)
{
    targetAlpha_ = target;
    fadeLeft_ = seconds;
    fadeDone_ = std::move(completion);
}

void HostMoviePlayer::advance(double seconds)
{
    if (prepared_ && loadState_ == 0) {
        loadState_ = 1;
        if (onLoadState_)
            onLoadState_();
    }
    if (playing_ && !ended_) {
        played_ += seconds;
        // Ten steps of 0.1 sum to 0.9999999999999999; the tolerance lets that end a 1.0 second
        // movie on the tenth tick.
        if (played_ + durationTolerance >= duration_)
            endPlayback();
    }
    if (fadeLeft_ >= 0.0) {
        fadeLeft_ -= seconds;
        // The alpha keeps its old value until this point, then jumps to the target; -1 marks that
        // no fade is running.
        if (fadeLeft_ <= durationTolerance) {
            fadeLeft_ = -1.0;
            alpha_ = targetAlpha_;
            // Moved out and cleared before it runs, so the completion can start another fade
            // without losing it.
            Notice done = std::move(fadeDone_);
            fadeDone_ = {};
            if (done)
                done();
        }
    }
}

void HostMoviePlayer::endPlayback()
{
    if (ended_)
        return;
    ended_ = true;
    if (onFinished_)
        onFinished_();
}
