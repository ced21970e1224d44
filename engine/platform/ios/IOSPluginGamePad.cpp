/*
 * Turns the state of attached controllers into press, hold and release records on the shared pad.
 * The list of known controllers is file-wide, not part of a pad, so the static connect and
 * disconnect functions can change it whichever pad is current. Controllers enter it through the
 * source's observer, set up by the first discovery start, or through the poll's initial scan. Each
 * poll then reads a copy of the list, compares every element with what the pad already holds and
 * queues the matching record. Discovery requests are flags that the main thread's tick picks up
 * later.
 */
#include "engine/platform/ios/IOSPluginGamePad.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/online/IAnalytics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The vendor text of controllers that forward another device's input.
constexpr const char* forwardedVendor = "Forwarded";
constexpr float refreshSeconds = 1.0f;

// The list may be touched only with the lock held. The lock is not recursive, so code holding it
// must not call a function here that takes it again.
struct KnownControllers {
    std::mutex lock;
    std::vector<IOSPluginGamePad::Controller> list;
};

KnownControllers& known()
{
    static KnownControllers controllers;
    return controllers;
}

// Callers loop over the copy while calling disconnectController, which takes the same lock and
// erases from the list. Looping over the list itself would deadlock or break the iteration.
std::vector<IOSPluginGamePad::Controller> knownCopy()
{
    std::lock_guard<std::mutex> hold(known().lock);
    return known().list;
}

IOSPluginGamePad* currentPlatformPad()
{
    return dynamic_cast<IOSPluginGamePad*>(IGamePad::instance());
}

void installPlatformPad(Event* event)
{
    (void)event;
    IGamePad::setInstance(std::make_unique<IOSPluginGamePad>());
}

void removePlatformPad(Event* event)
{
    (void)event;
    IGamePad::resetInstance();
}

int appendRecords(const InputEvent* records, int count)
{
    return CorvaneApplication::appendInputRecords(records, count);
}

void installRecordSink()
{
    IGamePad::setRecordSink(&appendRecords);
}

// The tick reaches the pad through a plain function: the pad lives on the game thread, and a
// binding to it would link its weak references from the main thread.
void updateCurrentDiscovery(Event* event)
{
    (void)event;
    IGamePad::withCurrent([](IGamePad& pad) {
        if (auto* platform = dynamic_cast<IOSPluginGamePad*>(&pad); platform != nullptr && platform->supported)
            platform->updateDiscovery();
    });
}

// The extended profile's elements in poll order; the basic profile's are the first ones
// without triggers and sticks.
constexpr int extendedOrder[] = { IGamePad::BUTTON_A, IGamePad::BUTTON_B, IGamePad::BUTTON_X, IGamePad::BUTTON_Y,
    IGamePad::LEFT_SHOULDER, IGamePad::LEFT_TRIGGER, IGamePad::RIGHT_SHOULDER, IGamePad::RIGHT_TRIGGER,
    IGamePad::DIRECTION_PAD, IGamePad::LEFT_STICK, IGamePad::RIGHT_STICK };
constexpr int basicOrder[] = { IGamePad::BUTTON_A, IGamePad::BUTTON_B, IGamePad::BUTTON_X, IGamePad::BUTTON_Y,
    IGamePad::LEFT_SHOULDER, IGamePad::RIGHT_SHOULDER, IGamePad::DIRECTION_PAD };

} // namespace

INITIALIZER(IOSPluginGamePad,
    {
        installRecordSink();
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&updateCurrentDiscovery));
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&installPlatformPad));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&removePlatformPad));
    },
    {});

// Whether a controller source exists is settled once here. Without one the pad never listens for
// frames, so its poll is not driven by events.
IOSPluginGamePad::IOSPluginGamePad()
{
    supported = HostGameControllers::instance().available();
    if (supported)
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseThree, Functor(this, &IOSPluginGamePad::onPoll));
}

// The observer is cleared only if this pad set it, and the listeners go with the pad so no later
// event reaches a destroyed object.
IOSPluginGamePad::~IOSPluginGamePad()
{
    if (observing_)
        HostGameControllers::instance().clearObserver();
    GlobalEvents::removeListenersOf(this);
}

void IOSPluginGamePad::resetForTests()
{
    std::lock_guard<std::mutex> hold(known().lock);
    known().list.clear();
}

void IOSPluginGamePad::onPoll(Event* event)
{
    (void)event;
    poll();
}

// Leaves a flag for updateDiscovery, so nothing has started when this returns. The result says
// whether the request was accepted.
bool IOSPluginGamePad::startDiscovery()
{
    if (supported)
        startRequested = true;
    return supported;
}

void IOSPluginGamePad::stopDiscovery()
{
    if (supported)
        stopRequested = true;
}

bool IOSPluginGamePad::isConnected(int index) const
{
    return supported && enabled && index < controllerCount;
}

// The index counts the source's own list, not the known one, and is checked against a single
// snapshot so the list cannot shrink between the check and the access.
bool IOSPluginGamePad::isAttachedToDevice(int index) const
{
    if (!supported || !enabled || index < 0)
        return false;
    const auto listed = HostGameControllers::instance().controllers();
    if (static_cast<std::size_t>(index) >= listed.size())
        return false;
    return listed[static_cast<std::size_t>(index)]->attachedToDevice();
}

IOSPluginGamePad::Controller IOSPluginGamePad::getGamepadProfile(int index) const
{
    const auto listed = HostGameControllers::instance().controllers();
    if (!supported || index < 0 || static_cast<std::size_t>(index) >= listed.size())
        return nullptr;
    return listed[static_cast<std::size_t>(index)];
}

IOSPluginGamePad::Controller IOSPluginGamePad::getExtendedGamepadProfile(int index) const
{
    Controller controller = getGamepadProfile(index);
    return controller && controller->hasExtendedProfile() ? controller : nullptr;
}

void IOSPluginGamePad::refreshControllerCount()
{
    controllerCount = HostGameControllers::instance().count();
}

void IOSPluginGamePad::connectController(const Controller& controller)
{
    IGamePad* pad = IGamePad::instance();
    if (!controller || !pad->enabled)
        return;
    // A controller without a vendor name is given the forwarded text, so the next test rejects it
    // together with the real forwarded ones.
    const std::string vendor = controller->hasVendorName() ? controller->vendorName() : forwardedVendor;
    if (vendor.find(forwardedVendor) != std::string::npos)
        return;
    // Emptying the list first makes the newcomer player 0. With A known and B arriving, A's
    // removal empties the list and sends the unavailable notice; B then gets index 0, the count
    // becomes 1 and the available notice follows. This must run before the lock is taken below,
    // because disconnectController takes it too.
    for (const Controller& previous : knownCopy())
        disconnectController(previous);
    std::size_t knownCount = 0;
    {
        std::lock_guard<std::mutex> hold(known().lock);
        known().list.erase(std::remove(known().list.begin(), known().list.end(), controller), known().list.end());
        controller->setPlayerIndex(static_cast<int>(known().list.size()));
        known().list.push_back(controller);
        // The count is kept in a local so that the notices, analytics and device calls below run
        // without the lock.
        knownCount = known().list.size();
    }
    if (knownCount == 1) {
        IAnalytics::instance().logEvent("Controller Connected");
        if (Device* device = Device::instance(); device != nullptr)
            device->setIdleTimerEnabled(false);
        pad->appendNotice(NOTICE_AVAILABLE);
    }
    if (IOSPluginGamePad* platform = currentPlatformPad(); platform != nullptr)
        platform->refreshControllerCount();
    // The pause control arrives as a single callback with no up or down state, so a press and a
    // release are queued together; otherwise it would stay held. The pad is looked up when the
    // callback runs, so the handler does not keep a pointer to an older one.
    controller->setPauseHandler([] {
        IGamePad* current = IGamePad::instance();
        current->queueControl(PAUSE, InputEvent::GAMEPAD_PRESSED, 0.0f, 0.0f);
        current->queueControl(PAUSE, InputEvent::GAMEPAD_RELEASED, 0.0f, 0.0f);
    });
}

void IOSPluginGamePad::disconnectController(const Controller& controller)
{
    IGamePad* pad = IGamePad::instance();
    if (!pad->enabled)
        return;
    bool empty = false;
    {
        std::lock_guard<std::mutex> hold(known().lock);
        const auto before = known().list.size();
        known().list.erase(std::remove(known().list.begin(), known().list.end(), controller), known().list.end());
        // True only for the removal that took the last controller. Disconnecting something while
        // the list is already empty gives before == 0, so no second notice is sent and the idle
        // timer is left alone.
        empty = known().list.empty() && before != 0;
    }
    if (empty) {
        pad->appendNotice(NOTICE_UNAVAILABLE);
        if (Device* device = Device::instance(); device != nullptr)
            device->setIdleTimerEnabled(true);
    }
    if (IOSPluginGamePad* platform = currentPlatformPad(); platform != nullptr)
        platform->refreshControllerCount();
}

void IOSPluginGamePad::poll()
{
    HostGameControllers& source = HostGameControllers::instance();
    // The scan repeats each frame until the source lists more controllers than are known. With 0
    // listed and 0 known, 0 > 0 fails and it tries again; with 1 listed and 0 known it connects
    // and stops scanning. When several are listed, each accepted one replaces the one before.
    if (initialScanPending) {
        const auto listed = source.controllers();
        if (listed.size() > knownCopy().size()) {
            for (const Controller& controller : listed)
                connectController(controller);
            initialScanPending = false;
        }
    }
    // The count comes from the source, so known controllers are dropped once a refresh has seen it
    // reach zero, even if no disconnect notice came.
    if (enabled && !isConnected(0)) {
        for (const Controller& controller : knownCopy())
            disconnectController(controller);
        if (rediscoverWhenEmpty && !discovering)
            startDiscovery();
    }
    // Copied after the scan and the clean-up above, so this frame reads newly connected
    // controllers and skips dropped ones.
    const auto controllers = knownCopy();
    // The poll's records share one time stamp and one hold of the lock.
    const RecordBatch batch(*this);
    for (const Controller& controller : controllers) {
        readController(controller);
        if (!allControllers)
            break;
    }
    // A controller that vanishes with a button down will never report it up. Its held controls are
    // released here instead: with 0 listed, an entry for player 0 fails 0 < 0 and each of its
    // controls gets a release.
    const int listedNow = source.count();
    for (const auto& entry : heldControls()) {
        if (entry.first < listedNow)
            continue;
        for (int control : entry.second)
            IGamePad::instance()->queueControl(control, InputEvent::GAMEPAD_RELEASED, 0.0f, 0.0f);
        clearHeldEntry(entry.first);
    }
}

// Thumbstick buttons are asked for separately because having the extended profile does not imply
// having them.
void IOSPluginGamePad::readController(const Controller& controller)
{
    const int player = controller->playerIndex();
    if (controller->hasExtendedProfile()) {
        for (int control : extendedOrder)
            readElement(controller->element(control), player, control);
        if (controller->hasThumbstickButtons()) {
            readElement(controller->element(LEFT_STICK_BUTTON), player, LEFT_STICK_BUTTON);
            readElement(controller->element(RIGHT_STICK_BUTTON), player, RIGHT_STICK_BUTTON);
        }
        return;
    }
    for (int control : basicOrder)
        readElement(controller->element(control), player, control);
}

void IOSPluginGamePad::releaseDirections(float x, float y)
{
    // Relies on the four direction ids being consecutive from D_UP to D_RIGHT.
    for (int direction = D_UP; direction <= D_RIGHT; ++direction) {
        if (isHeld(0, direction))
            queueControl(direction, InputEvent::GAMEPAD_RELEASED, x, y);
    }
}

// Works out the phase by comparing the element with the pad's held state: active and not held is a
// press, active and held is a hold, inactive and held is a release, and inactive and not held
// queues nothing. A full queue drops the reading, and players above 0 are skipped unless all
// controllers are wanted.
void IOSPluginGamePad::readElement(const HostControllerElement& element, int playerIndex, int controlId)
{
    if (getQueuedCount() >= QUEUE_SIZE || (!allControllers && playerIndex > 0))
        return;
    if (!isAxisControl(controlId)) {
        const bool held = isHeld(playerIndex, controlId);
        if (element.pressed)
            queueControl(
                controlId, held ? InputEvent::GAMEPAD_HELD : InputEvent::GAMEPAD_PRESSED, element.value, element.value);
        else if (held)
            queueControl(controlId, InputEvent::GAMEPAD_RELEASED, element.value, element.value);
        return;
    }
    const float x = element.x;
    const float y = element.y;
    const bool held = isHeld(playerIndex, controlId);
    int phase = 0;
    // Any non-zero reading counts as active, as no dead zone is applied here.
    if (x != 0.0f || y != 0.0f)
        phase = held ? InputEvent::GAMEPAD_HELD : InputEvent::GAMEPAD_PRESSED;
    else if (held)
        phase = InputEvent::GAMEPAD_RELEASED;
    else
        return;
    queueControl(controlId, phase, x, y);
    if (controlId != DIRECTION_PAD)
        return;
    if (phase == InputEvent::GAMEPAD_RELEASED) {
        releaseDirections(x, y);
        return;
    }
    // The pad also reports one direction, chosen by the stronger axis. For x = 0.3, y = -0.8 the
    // vertical axis wins and gives D_DOWN; a tie such as 0.5, 0.5 falls to the horizontal side and
    // gives D_RIGHT.
    int direction = 0;
    if (std::fabs(y) > std::fabs(x))
        direction = y > 0.0f ? D_UP : D_DOWN;
    else
        direction = x > 0.0f ? D_RIGHT : D_LEFT;
    queueControl(direction, phase, x, y);
}

void IOSPluginGamePad::updateDiscovery()
{
    HostGameControllers& source = HostGameControllers::instance();
    // Stop is served before start, so when both are pending in one tick discovery is restarted and
    // ends up running.
    if (stopRequested) {
        source.stopWirelessDiscovery();
        stopRequested = false;
        discovering = false;
    }
    if (startRequested) {
        // Set before the start call, so that a completion arriving at once can clear it without
        // being overwritten.
        discovering = true;
        // The observer is set once per pad and stays after discovery stops, so connect and
        // disconnect notices keep coming.
        if (!observing_) {
            source.setObserver(&IOSPluginGamePad::connectController, &IOSPluginGamePad::disconnectController);
            observing_ = true;
        }
        source.startWirelessDiscovery([] { IGamePad::instance()->discovering = false; });
        startRequested = false;
    }
    if (refreshWatch_.getElapsedSeconds() > refreshSeconds) {
        refreshControllerCount();
        refreshWatch_.reset();
    }
}
