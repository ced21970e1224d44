// IMediaPlayer: the music interface: opens the system's song picker and controls the
// system music player, and tells whether songs were picked.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <functional>
#include <memory>

// Event types (no data).
namespace MediaPlayerEvent {
inline constexpr int songsPicked = 1;
inline constexpr int pickerCancelled = 2;
} // namespace MediaPlayerEvent

// The base refuses to open the picker and does nothing else.
class IMediaPlayer : public EventDispatcher {
public:
    IMediaPlayer();
    ~IMediaPlayer() override;

    virtual bool openPicker() { return false; }
    virtual void closePicker() { }
    virtual void play() { }
    virtual void pause() { }
    virtual void playPause() { }
    virtual void stop() { }
    virtual void next() { }
    virtual void previous() { }
    virtual void rewind() { }

    static IMediaPlayer& getDefault();
    static IMediaPlayer* instance();
    static void setInstance(std::unique_ptr<IMediaPlayer> player);
    static void resetInstance();
    // Calls `use` with the current player while no installation can replace it.
    static void withCurrent(const std::function<void(IMediaPlayer&)>& use);
};
