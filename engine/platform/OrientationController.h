// OrientationController: the device's current orientation, the orientations the game
// prefers and those the package supports, and the queue of orientation changes.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Orientation codes are masks: portrait 1, the two landscapes 2 and 4. Changes reported on
// the main thread are queued under the lock and taken over on the game thread, where a
// change between the portrait and the landscape family reaches
// `CorvaneApplication::onOrientationChanged`. The platform class fills in the saved
// preference and the rotation request.
class OrientationController : public EventDispatcher {
public:
    static constexpr std::int32_t PORTRAIT = 1;
    static constexpr std::int32_t LANDSCAPE_RIGHT = 2;
    static constexpr std::int32_t LANDSCAPE_LEFT = 4;
    static constexpr std::int32_t LANDSCAPE = 6;
    static constexpr std::int32_t ALL = 7;
    // The saved preference when none is saved.
    static constexpr std::int32_t NO_PREFERENCE = -1;

    OrientationController();
    ~OrientationController() override;

    // The installed controller, or null before the platform made one.
    static OrientationController* instance();
    // Installs the process's controller (the platform's getInstance does, once).
    static void install(std::unique_ptr<OrientationController> controller);
    // No controller. For tests.
    static void resetForTests();

    virtual std::int32_t getOrientation() const { return currentOrientation; }
    virtual std::int32_t getPreferredOrientations() const { return preferredOrientations; }
    // A new mask is saved and a rotation requested; the same mask changes nothing.
    virtual void setPreferredOrientations(std::int32_t mask);
    virtual std::int32_t getSupportedOrientations() const { return supportedOrientations; }
    virtual void clearSavedPreference() = 0;
    virtual bool hasSavedPreference() = 0;
    // Chooses the preferred mask among what `supported` allows; returns it.
    virtual std::int32_t setOrientations(std::int32_t preferred, std::int32_t supported);
    virtual void applyPendingRotation() = 0;
    // Any thread.
    virtual void queueOrientation(std::int32_t code);
    // Game thread (and the render thread before the first frame).
    virtual void processQueuedOrientations();
    virtual void savePreference(std::int32_t mask) = 0;

    std::atomic<bool> rotationPending { false };
    std::atomic<std::int32_t> currentOrientation { LANDSCAPE_LEFT };
    std::atomic<std::int32_t> preferredOrientations { 0 };
    std::atomic<std::int32_t> supportedOrientations { ALL };

private:
    Mutex lock_;
    std::vector<std::int32_t> queue_;
};

// Platform orientation values (status bar and device) to codes: 4 gives 2, 3 gives 4, any
// other value 1.
std::int32_t toEngineOrientation(int platformOrientation);
