/*
 * Drives a media picker view that is created and opened on the main thread's tick. Opening is a
 * request flag; closing and the playback calls act on the view directly. The view is made once,
 * when its creation is pending, and is kept after the picker closes, so playback can still be
 * controlled.
 */
#include "engine/platform/ios/IOSPluginMediaPlayer.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/graphics/ScreenMetrics.h"

namespace {

void install(Event* event)
{
    (void)event;
    IMediaPlayer::setInstance(std::make_unique<IOSPluginMediaPlayer>());
}

void remove(Event* event)
{
    (void)event;
    IMediaPlayer::resetInstance();
}

// The tick reaches the player through a plain function (it is made on the game thread).
void updateCurrent(Event* event)
{
    (void)event;
    IMediaPlayer::withCurrent([](IMediaPlayer& player) {
        if (auto* platform = dynamic_cast<IOSPluginMediaPlayer*>(&player); platform != nullptr)
            platform->onMainThreadUpdate();
    });
}

} // namespace

INITIALIZER(IOSPluginMediaPlayer,
    {
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&updateCurrent));
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&remove));
    },
    {});

IOSPluginMediaPlayer::IOSPluginMediaPlayer()
{
    className = "IOSPluginMediaPlayer";
}

// Playback is stopped only when it is playing songs from the picker.
IOSPluginMediaPlayer::~IOSPluginMediaPlayer()
{
    if (playingPickedSongs && pickerView_)
        pickerView_->stop();
}

// True means the request was noted, not that the picker is open.
bool IOSPluginMediaPlayer::openPicker()
{
    openRequested = true;
    return true;
}

// Detaches the view without destroying it, and does nothing when the picker is not shown.
void IOSPluginMediaPlayer::closePicker()
{
    if (!pickerView_ || !pickerShown)
        return;
    pickerView_->attached = false;
    pickerShown = false;
    setResizeRequested();
}

void IOSPluginMediaPlayer::onMainThreadUpdate()
{
    // Handled before the open request, so a view asked for in the same tick already exists when
    // the picker opens.
    if (createViewPending) {
        if (!pickerView_)
            pickerView_ = std::make_unique<MediaPickerView>();
        createViewPending = false;
    }
    // While the picker is shown a request waits, and opens it again once it has closed.
    if (openRequested && !pickerShown) {
        // Cleared before the view is checked, so a request made while there is no view is dropped
        // instead of waiting for one.
        openRequested = false;
        if (pickerView_) {
            pickerView_->attached = true;
            pickerShown = true;
            pickerView_->openLibrary();
        }
    }
}

// Like the other playback calls below, this has no effect until the view has been created.
void IOSPluginMediaPlayer::play()
{
    if (pickerView_)
        pickerView_->play();
}

void IOSPluginMediaPlayer::pause()
{
    if (pickerView_)
        pickerView_->pause();
}

void IOSPluginMediaPlayer::playPause()
{
    if (pickerView_)
        pickerView_->playPause();
}

void IOSPluginMediaPlayer::stop()
{
    if (pickerView_)
        pickerView_->stop();
}

void IOSPluginMediaPlayer::next()
{
    if (pickerView_)
        pickerView_->next();
}

void IOSPluginMediaPlayer::previous()
{
    if (pickerView_)
        pickerView_->previous();
}

void IOSPluginMediaPlayer::rewind()
{
    if (pickerView_)
        pickerView_->rewind();
}
