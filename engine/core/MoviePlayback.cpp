/*
 * Hands out two process-wide objects, each a function-local static built on first call.
 */
#include "engine/core/MoviePlayback.h"

MoviePlayback& MoviePlayback::instance()
{
    static MoviePlayback playback;
    return playback;
}

EventDispatcher& movieEvents()
{
    static EventDispatcher dispatcher;
    return dispatcher;
}
