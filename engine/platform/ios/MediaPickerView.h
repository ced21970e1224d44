// MediaPickerView: the view that owns the system music player and presents the song picker.
#pragma once

#include "engine/platform/host/HostMusicPlayer.h"

#include <string>
#include <vector>

// Main thread (the picker's answers); the music commands run on the caller's thread.
class MediaPickerView {
public:
    // Up to this many seconds into a song, "previous" goes to the previous song.
    static constexpr double PREVIOUS_SONG_WINDOW = 3.5;
    static constexpr const char* prompt = "Select songs to play";

    MediaPickerView();

    void openLibrary();
    void didPickMediaItems(const std::vector<std::string>& songs);
    void didCancel();

    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void rewind();

    bool attached = false;

private:
    HostMusicPlayer& musicPlayer_;
};
