// MoviePlayerHelper: the transparent touch view laid over a playing movie; it turns the
// player's notices and the touches on the movie into movie events.
#pragma once

// Positions are in the view's own points. Main thread.
class MoviePlayerHelper {
public:
    // Touches that end within this many points of where they began, on both axes, are taps.
    static constexpr float TAP_DISTANCE = 10.0f;
    // The frame of the large touch view.
    static constexpr float LARGE_FRAME = 1024.0f;

    explicit MoviePlayerHelper(bool largeFrame);

    void movieLoadStateChanged();
    void moviePlayBackDidFinish();
    void movieScalingModeDidChange();
    void touchesBegan(float x, float y);
    void touchesMoved(float x, float y);
    void touchesEnded(float x, float y);

    bool viewAdded = false;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float frameSize = 0.0f;
};
