/*
 * Keeps the state of a music player as plain values behind one lock: no time passes here, so the
 * position changes only when a caller sets it or a stop, skip, new queue or reset zeroes it. The
 * transport calls set the state without looking at the queue, and the queue calls leave the state
 * alone. A picking takes the songs stored beforehand by `setNextPick` and reports to its handlers
 * after the lock is released.
 */
#include "engine/platform/host/HostMusicPlayer.h"

HostMusicPlayer& HostMusicPlayer::sharedPlayer()
{
    static HostMusicPlayer player;
    return player;
}

void HostMusicPlayer::resetForTests()
{
    HostMusicPlayer& player = sharedPlayer();
    std::lock_guard<std::mutex> hold(player.lock_);
    player.state_ = STOPPED;
    player.queue_.clear();
    player.index_ = 0;
    player.time_ = 0.0;
    player.nextPick_.reset();
    player.presented_ = 0;
}

void HostMusicPlayer::play()
{
    std::lock_guard<std::mutex> hold(lock_);
    state_ = PLAYING;
}

void HostMusicPlayer::pause()
{
    std::lock_guard<std::mutex> hold(lock_);
    state_ = PAUSED;
}

// The queue and the index stay, so a later `play` is at the start of the same song.
void HostMusicPlayer::stop()
{
    std::lock_guard<std::mutex> hold(lock_);
    state_ = STOPPED;
    time_ = 0.0;
}

void HostMusicPlayer::skipToNextItem()
{
    std::lock_guard<std::mutex> hold(lock_);
    // The size is cast to a signed value to match the index. With three songs the index stops at
    // 2; with an empty queue 1 < 0 fails and it stays 0.
    if (index_ + 1 < static_cast<int>(queue_.size()))
        ++index_;
    // Runs even when the index did not move, so skipping at the last song restarts it.
    time_ = 0.0;
}

void HostMusicPlayer::skipToPreviousItem()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (index_ > 0)
        --index_;
    time_ = 0.0;
}

void HostMusicPlayer::skipToBeginning()
{
    std::lock_guard<std::mutex> hold(lock_);
    time_ = 0.0;
}

void HostMusicPlayer::setQueue(std::vector<std::string> songs)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The index must go back to 0 along with this, as the old one could lie past the end of a
    // shorter queue.
    queue_ = std::move(songs);
    index_ = 0;
    time_ = 0.0;
}

int HostMusicPlayer::state() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

void HostMusicPlayer::setState(int state)
{
    std::lock_guard<std::mutex> hold(lock_);
    state_ = state;
}

std::vector<std::string> HostMusicPlayer::queue() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return queue_;
}

int HostMusicPlayer::currentIndex() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return index_;
}

double HostMusicPlayer::currentPlaybackTime() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return time_;
}

void HostMusicPlayer::setCurrentPlaybackTime(double seconds)
{
    std::lock_guard<std::mutex> hold(lock_);
    time_ = seconds;
}

void HostMusicPlayer::setNextPick(std::optional<std::vector<std::string>> songs)
{
    std::lock_guard<std::mutex> hold(lock_);
    nextPick_ = std::move(songs);
}

void HostMusicPlayer::presentPicker(
    const std::function<void(const std::vector<std::string>& songs)>& picked, const std::function<void()>& cancelled)
{
    std::optional<std::vector<std::string>> pick;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++presented_;
        pick = std::move(nextPick_);
        // A moved-from optional still holds a value, so it is reset here; each prepared pick then
        // serves one picking.
        nextPick_.reset();
    }
    // An empty list counts as a cancel, the same as no pick at all. The handlers run unlocked
    // because they may call back into the player, for instance `setQueue`, and the mutex is not
    // recursive.
    if (pick.has_value() && !pick->empty()) {
        if (picked)
            picked(*pick);
        return;
    }
    if (cancelled)
        cancelled();
}

int HostMusicPlayer::pickersPresented() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return presented_;
}
