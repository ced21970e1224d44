// IGameReplay: the screen-recording interface: start and stop a recording, show the
// recorder's preview of it and discard it.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <functional>
#include <memory>

// Event types sent to the listeners (game thread).
namespace GameReplayEvent {
inline constexpr int previewPresented = 0;
inline constexpr int previewClosed = 1;
inline constexpr int recordingDiscarded = 2;
} // namespace GameReplayEvent

// The base answers false to every question and ignores every request.
class IGameReplay : public EventDispatcher {
public:
    IGameReplay();
    ~IGameReplay() override;

    virtual bool isAvailable() { return false; }
    virtual bool isRecording() { return false; }
    virtual bool isMicrophoneEnabled() { return false; }
    virtual void setMicrophoneEnabled(bool on) { (void)on; }
    virtual bool isStarting() { return false; }
    virtual bool isPreviewRequested() { return false; }
    virtual void requestStart() { }
    virtual bool requestStop() { return false; }
    virtual bool requestPreview() { return false; }
    virtual void requestStopAndPreview() { }
    virtual void requestDiscard() { }
    // The direct forms beside the request forms above, so that callers of either keep working:
    // starting answers whether a recording started; stopping shows the recorder's preview or
    // throws the recording away.
    virtual bool startRecording() { return false; }
    virtual void stopAndPreview() { }
    virtual void stopAndDiscard() { }

    static IGameReplay& getDefault();
    static IGameReplay* instance();
    static void setInstance(std::unique_ptr<IGameReplay> replay);
    static void resetInstance();
    // Calls `use` with the current object while no installation can replace it.
    static void withCurrent(const std::function<void(IGameReplay&)>& use);
};

// The slot's operations under their shorter names.
// The default object (made on first use).
IGameReplay& getDefaultGameReplay();
// Resets, then makes the given object current; the slot owns it from then on and destroys it
// when it is replaced. A null object leaves the default current.
void setGameReplay(std::unique_ptr<IGameReplay> replay);
// Destroys an installed object and makes the default current again.
void resetGameReplay();
// The current object: the default one until a plug-in installs itself.
IGameReplay& currentGameReplay();
