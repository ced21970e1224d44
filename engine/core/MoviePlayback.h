// MoviePlayback: what the rest of the engine reads of the full-screen movie facility: the
// playing flag, the other-audio flag and the dispatcher of movie events.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <atomic>

// Event types sent on `movieEvents` (the data is the dispatcher).
namespace MovieEvent {
inline constexpr int loaded = 0;
inline constexpr int finished = 1;
inline constexpr int scalingModeChanged = 2;
inline constexpr int touchBegan = 4;
inline constexpr int touchMoved = 5;
inline constexpr int touchEndedAway = 6;
inline constexpr int touchTapped = 7;
} // namespace MovieEvent

struct MoviePlayback {
    std::atomic<bool> playing { false };
    std::atomic<bool> otherAudioPlaying { false };

    static MoviePlayback& instance();
};

inline bool isMoviePlaying()
{
    return MoviePlayback::instance().playing.load();
}

inline bool movieOtherAudioPlaying()
{
    return MoviePlayback::instance().otherAudioPlaying.load();
}

// Created on first use, kept for the process. Main thread.
EventDispatcher& movieEvents();
