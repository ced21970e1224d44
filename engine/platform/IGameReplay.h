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

    static IGameReplay& getDefault();
    static IGameReplay* instance();
    static void setInstance(std::unique_ptr<IGameReplay> replay);
    static void resetInstance();
    // Calls `use` with the current object while no installation can replace it.
    static void withCurrent(const std::function<void(IGameReplay&)>& use);
};
