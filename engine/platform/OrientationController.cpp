/*
 * Orientation changes pass through a locked queue: queueOrientation appends a code, and
 * processQueuedOrientations later stores the codes in arrival order and reports a switch of family
 * to the application. The preferred mask is separate state, seeded from the boot-up interface and
 * then changed by setPreferredOrientations or setOrientations. The process's controller is owned
 * under a lock but read through an atomic pointer, so instance() takes no lock.
 */
#include "engine/platform/OrientationController.h"

#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/CorvaneApplication.h"

#include <mutex>

namespace {

// Queue room reserved once.
constexpr std::size_t queueReserve = 8;
// Platform orientation values that are landscapes.
constexpr int platformLandscapeRight = 4;
constexpr int platformLandscapeLeft = 3;

std::mutex& installLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<OrientationController>& installed()
{
    static std::unique_ptr<OrientationController> controller;
    return controller;
}

std::atomic<OrientationController*>& current()
{
    static std::atomic<OrientationController*> pointer { nullptr };
    return pointer;
}

std::int32_t bootUpOrientations()
{
    CorvaneApplication::requireBootUpInterface();
    ApplicationBootUpInterface* bootUp = CorvaneApplication::bootUpInterface();
    return bootUp != nullptr ? bootUp->getSupportedOrientations() : OrientationController::ALL;
}

bool isLandscapeCode(std::int32_t code)
{
    return (code & OrientationController::LANDSCAPE) != 0;
}

} // namespace

std::int32_t toEngineOrientation(int platformOrientation)
{
    if (platformOrientation == platformLandscapeRight)
        return OrientationController::LANDSCAPE_RIGHT;
    if (platformOrientation == platformLandscapeLeft)
        return OrientationController::LANDSCAPE_LEFT;
    return OrientationController::PORTRAIT;
}

OrientationController::OrientationController()
{
    className = "OrientationController";
    preferredOrientations = bootUpOrientations();
    queue_.reserve(queueReserve);
}

OrientationController::~OrientationController() = default;

OrientationController* OrientationController::instance()
{
    return current().load();
}

void OrientationController::install(std::unique_ptr<OrientationController> controller)
{
    std::lock_guard<std::mutex> hold(installLock());
    // The first controller stays; a later one is destroyed when the call returns.
    if (installed())
        return;
    installed() = std::move(controller);
    current() = installed().get();
}

void OrientationController::resetForTests()
{
    std::lock_guard<std::mutex> hold(installLock());
    // The pointer is cleared before the object goes, so instance() stops handing it out first.
    current() = nullptr;
    installed().reset();
}

void OrientationController::setPreferredOrientations(std::int32_t mask)
{
    if (mask == preferredOrientations)
        return;
    preferredOrientations = mask;
    savePreference(mask);
    rotationPending = true;
}

std::int32_t OrientationController::setOrientations(std::int32_t preferred, std::int32_t supported)
{
    supportedOrientations = supported;
    std::int32_t chosen = supported;
    // NO_PREFERENCE is -1, which has every bit set and would overlap any nonzero mask, so it needs
    // its own test.
    if (preferred != NO_PREFERENCE && (preferred & supported) != 0) {
        chosen = preferred;
    } else {
        // Without a usable preference the boot-up mask decides, if it overlaps. Supported 6 with
        // boot-up 2 gives 2; with boot-up 1 nothing overlaps and the result stays 6.
        const std::int32_t wanted = bootUpOrientations();
        if (wanted == ALL)
            chosen = supported;
        else if ((wanted & supported) != 0)
            chosen = wanted;
    }
    preferredOrientations = chosen;
    return chosen;
}

void OrientationController::queueOrientation(std::int32_t code)
{
    std::lock_guard<Mutex> hold(lock_);
    queue_.push_back(code);
}

void OrientationController::processQueuedOrientations()
{
    std::lock_guard<Mutex> hold(lock_);
    for (const std::int32_t code : queue_) {
        const std::int32_t previous = currentOrientation.exchange(code);
        // From 4 to 2 stays within landscape and is only stored; from 4 to 1 is also reported.
        // Without an application the code is still stored. The hook runs with the queue lock held,
        // so posting threads wait for the whole batch.
        const bool bothLandscape = isLandscapeCode(previous) && isLandscapeCode(code);
        const bool bothPortrait = (previous & PORTRAIT) != 0 && (code & PORTRAIT) != 0;
        CorvaneApplication* app = CorvaneApplication::instance();
        if (!bothLandscape && !bothPortrait && app != nullptr)
            app->onOrientationChanged(code);
    }
    queue_.clear();
}
