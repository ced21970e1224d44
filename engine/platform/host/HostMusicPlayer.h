// HostMusicPlayer: the stand-in for the system's shared music player and its song picker:
// the playback state, the queue, the position in the current song, and no audio.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// There is no music library here: the picker cancels unless a test has given the songs the
// next picking chooses. Any thread: one lock guards the player.
class HostMusicPlayer {
public:
    enum State { STOPPED = 0, PLAYING = 1, PAUSED = 2, INTERRUPTED = 3, SEEKING_FORWARD = 4 };

    static HostMusicPlayer& sharedPlayer();
    static void resetForTests();

    void play();
    void pause();
    void stop();
    void skipToNextItem();
    void skipToPreviousItem();
    void skipToBeginning();
    void setQueue(std::vector<std::string> songs);

    int state() const;
    void setState(int state);
    std::vector<std::string> queue() const;
    int currentIndex() const;
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);

    // The picker: presented with the answer handlers, it answers at once.
    void setNextPick(std::optional<std::vector<std::string>> songs);
    void presentPicker(const std::function<void(const std::vector<std::string>& songs)>& picked,
        const std::function<void()>& cancelled);
    int pickersPresented() const;

private:
    mutable std::mutex lock_;
    int state_ = STOPPED;
    std::vector<std::string> queue_;
    int index_ = 0;
    double time_ = 0.0;
    std::optional<std::vector<std::string>> nextPick_;
    int presented_ = 0;
};
