#include "engine/platform/ios/MediaPickerView.h"

#include "engine/platform/IMediaPlayer.h"
#include "engine/platform/ios/IOSPluginMediaPlayer.h"

MediaPickerView::MediaPickerView()
    : musicPlayer_(HostMusicPlayer::sharedPlayer())
{
}

void MediaPickerView::openLibrary()
{
    musicPlayer_.presentPicker(
        [this](const std::vector<std::string>& songs) { didPickMediaItems(songs); }, [this] { didCancel(); });
}

void MediaPickerView::didPickMediaItems(const std::vector<std::string>& songs)
{
    musicPlayer_.pause();
    musicPlayer_.setQueue(songs);
    musicPlayer_.play();
    IMediaPlayer* current = IMediaPlayer::instance();
    if (auto* platform = dynamic_cast<IOSPluginMediaPlayer*>(current); platform != nullptr)
        platform->playingPickedSongs = true;
    current->closePicker();
    current->dispatch(MediaPlayerEvent::songsPicked);
}

void MediaPickerView::didCancel()
{
    IMediaPlayer* current = IMediaPlayer::instance();
    current->closePicker();
    current->dispatch(MediaPlayerEvent::pickerCancelled);
}

void MediaPickerView::play()
{
    musicPlayer_.play();
}

void MediaPickerView::pause()
{
    musicPlayer_.pause();
}

void MediaPickerView::playPause()
{
    const int state = musicPlayer_.state();
    if (state == HostMusicPlayer::STOPPED || state == HostMusicPlayer::PAUSED)
        musicPlayer_.play();
    else if (state == HostMusicPlayer::PLAYING)
        musicPlayer_.pause();
}

void MediaPickerView::stop()
{
    musicPlayer_.stop();
}

void MediaPickerView::next()
{
    musicPlayer_.skipToNextItem();
}

void MediaPickerView::previous()
{
    if (musicPlayer_.currentPlaybackTime() <= PREVIOUS_SONG_WINDOW)
        musicPlayer_.skipToPreviousItem();
    else
        musicPlayer_.skipToBeginning();
}

void MediaPickerView::rewind()
{
    musicPlayer_.skipToBeginning();
}
