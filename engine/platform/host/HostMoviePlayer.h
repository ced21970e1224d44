// HostMoviePlayer: the stand-in for the platform's movie player: it loads at the next tick,
// plays for the duration it was given, fades its view, and decodes nothing.
#pragma once

#include <functional>
#include <string>

// Time passes through `advance` (the main thread's tick). Notices go to the callbacks on the
// ticking thread: the first load state, the end of playback (or `endPlayback`), and the end
// of an alpha animation.
class HostMoviePlayer {
public:
    using Notice = std::function<void()>;

    HostMoviePlayer(std::string url, double durationSeconds);

    const std::string& url() const { return url_; }
    void prepareToPlay() { prepared_ = true; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // 0 until the tick after preparing, then 1.
    int loadState() const { return loadState_; }

    void setScalingMode(int mode) { scalingMode_ = mode; }
    int scalingMode() const { return scalingMode_; }
    void setControlStyle(int style) { controlStyle_ = style; }
    int controlStyle() const { return controlStyle_; }
    void setBackgroundColour(int red, int green, int blue);
    float viewAlpha() const { return alpha_; }
    bool viewShown() const { return viewShown_; }
    void setViewShown(bool shown) { viewShown_ = shown; }
    void setViewFrame(float width, float height);
    float viewWidth() const { return width_; }
    float viewHeight() const { return height_; }

    void setLoadStateNotice(Notice notice) { onLoadState_ = std::move(notice); }
    void setFinishedNotice(Notice notice) { onFinished_ = std::move(notice); }
    // Animates the view's alpha to `target` over `seconds`; `completion` runs at the end.
    void animateAlpha(float target, double seconds, Notice completion);

    void advance(double seconds);
    // Ends playback now, as the platform does when the movie is over. For tests.
    void endPlayback();

private:
    std::string url_;
    double duration_ = 0.0;
    double played_ = 0.0;
    bool prepared_ = false;
    bool playing_ = false;
    bool ended_ = false;
    int loadState_ = 0;
    int scalingMode_ = 0;
    int controlStyle_ = 0;
    float alpha_ = 1.0f;
    float targetAlpha_ = 1.0f;
    double fadeLeft_ = -1.0;
    bool viewShown_ = false;
    float width_ = 0.0f;
    float height_ = 0.0f;
    Notice onLoadState_;
    Notice onFinished_;
    Notice fadeDone_;
};
