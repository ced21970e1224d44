// IOSPluginGamePad: the platform's game pad: finds controllers, polls their elements once a
// frame into game-pad records, and runs discovery on the main thread.
#pragma once

#include "engine/core/IGamePad.h"
#include "engine/core/Stopwatch.h"
#include "engine/platform/host/HostGameControllers.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Event;

// One controller is known at a time (a new one disconnects the previous), controllers whose
// vendor contains "Forwarded" (or that have none) are ignored. `supported` means a
// controller source exists. Controllers are connected on the thread of the notice (the
// main thread) or from the poll (game thread); the known list sits under its own lock and
// the poll walks a copy.
class IOSPluginGamePad : public IGamePad {
public:
    using Controller = std::shared_ptr<HostGameController>;

    IOSPluginGamePad();
    ~IOSPluginGamePad() override;

    bool startDiscovery() override;
    void stopDiscovery() override;
    bool isConnected(int index) const override;
    bool isAttachedToDevice(int index) const override;

    // GlobalEvent::updatePhaseThree (game thread).
    virtual void poll();
    // GlobalEvent::mainThreadTick (main thread).
    virtual void updateDiscovery();
    virtual void readElement(const HostControllerElement& element, int playerIndex, int controlId);
    // The controller at `index` when it has that profile, else null.
    virtual Controller getGamepadProfile(int index) const;
    virtual Controller getExtendedGamepadProfile(int index) const;
    virtual void refreshControllerCount();

    static void connectController(const Controller& controller);
    static void disconnectController(const Controller& controller);

    // Nothing known. For tests.
    static void resetForTests();

    std::atomic<int> controllerCount { 0 };
    std::atomic<bool> startRequested { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> initialScanPending { true };

private:
    void onPoll(Event* event);
    void readController(const Controller& controller);
    void releaseDirections(float x, float y);

    bool observing_ = false;
    Stopwatch refreshWatch_;
};
