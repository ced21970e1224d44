#include "engine/platform/ios/MoviePlayerHelper.h"

#include "engine/core/MoviePlayback.h"
#include "engine/platform/ios/MoviePlayerListener.h"

#include <cmath>

MoviePlayerHelper::MoviePlayerHelper(bool largeFrame)
    : frameSize(largeFrame ? LARGE_FRAME : 0.0f)
{
}

void MoviePlayerHelper::movieLoadStateChanged()
{
    MoviePlayerListener::instance().onLoadStateChanged();
}

void MoviePlayerHelper::moviePlayBackDidFinish()
{
    MoviePlayerListener::instance().post(MovieEvent::finished);
}

void MoviePlayerHelper::movieScalingModeDidChange()
{
    MoviePlayerListener::instance().post(MovieEvent::scalingModeChanged);
}

void MoviePlayerHelper::touchesBegan(float x, float y)
{
    pressX = x;
    pressY = y;
    MoviePlayerListener::instance().post(MovieEvent::touchBegan);
}

void MoviePlayerHelper::touchesMoved(float x, float y)
{
    (void)x;
    (void)y;
    MoviePlayerListener::instance().post(MovieEvent::touchMoved);
}

void MoviePlayerHelper::touchesEnded(float x, float y)
{
    const bool tap = std::fabs(x - pressX) <= TAP_DISTANCE && std::fabs(y - pressY) <= TAP_DISTANCE;
    MoviePlayerListener::instance().post(tap ? MovieEvent::touchTapped : MovieEvent::touchEndedAway);
}
