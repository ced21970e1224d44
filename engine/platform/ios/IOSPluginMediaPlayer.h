// IOSPluginMediaPlayer: the platform's music interface over the picker view and the system
// music player; the picker opens on the main thread's tick.
#pragma once

#include "engine/platform/IMediaPlayer.h"
#include "engine/platform/ios/MediaPickerView.h"

#include <atomic>
#include <memory>

class IOSPluginMediaPlayer : public IMediaPlayer {
public:
    IOSPluginMediaPlayer();
    ~IOSPluginMediaPlayer() override;

    // Any thread: the picker opens at the next main-thread tick.
    bool openPicker() override;
    void closePicker() override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void rewind() override;

    // Main thread.
    virtual void onMainThreadUpdate();
    MediaPickerView* pickerView() const { return pickerView_.get(); }

    std::atomic<bool> createViewPending { true };
    std::atomic<bool> openRequested { false };
    std::atomic<bool> playingPickedSongs { false };
    std::atomic<bool> pickerShown { false };

private:
    std::unique_ptr<MediaPickerView> pickerView_;
};
