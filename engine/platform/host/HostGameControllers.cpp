/*
 * Holds simulated game controllers and the list of those connected. A source sets elements on a
 * HostGameController, and readers poll them as copies; connect and disconnect change the list in
 * HostGameControllers and then notify its observer. Each controller has its own lock, apart from
 * the one for the list. Handlers are copied or moved out under the lock and called after its
 * release, so they may call back into these objects.
 */
#include "engine/platform/host/HostGameControllers.h"

#include <algorithm>

HostGameController::HostGameController(std::string vendorName, bool hasVendorName, bool extended)
    : vendorName_(std::move(vendorName))
    , hasVendorName_(hasVendorName)
    , extended_(extended)
{
}

int HostGameController::playerIndex() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return playerIndex_;
}

void HostGameController::setPlayerIndex(int index)
{
    std::lock_guard<std::mutex> hold(lock_);
    playerIndex_ = index;
}

HostControllerElement HostGameController::element(int controlId) const
{
    // An id out of range reads as a default element, and setElement ignores it, so callers need no
    // check of their own.
    if (controlId < 0 || controlId >= ELEMENT_COUNT)
        return {};
    std::lock_guard<std::mutex> hold(lock_);
    return elements_[static_cast<std::size_t>(controlId)];
}

void HostGameController::setElement(int controlId, const HostControllerElement& element)
{
    if (controlId < 0 || controlId >= ELEMENT_COUNT)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    // The whole element is replaced, not merged: setButton therefore resets the axes of that id to
    // their defaults, and setAxes resets its value.
    elements_[static_cast<std::size_t>(controlId)] = element;
}

void HostGameController::setButton(int controlId, bool pressed)
{
    HostControllerElement button;
    button.pressed = pressed;
    button.value = pressed ? 1.0f : 0.0f;
    setElement(controlId, button);
}

void HostGameController::setAxes(int controlId, float x, float y)
{
    HostControllerElement axes;
    axes.x = x;
    axes.y = y;
    // There is no dead zone: even 0.01 on one axis counts as pressed.
    axes.pressed = x != 0.0f || y != 0.0f;
    setElement(controlId, axes);
}

void HostGameController::setPauseHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> hold(lock_);
    pauseHandler_ = std::move(handler);
}

void HostGameController::pressPause()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        handler = pauseHandler_;
    }
    if (handler)
        handler();
}

HostGameControllers& HostGameControllers::instance()
{
    static HostGameControllers controllers;
    return controllers;
}

// Clears the one static object in place, so references from instance() stay valid. Observers hear
// of no disconnects, and a pending discovery completion is dropped uncalled.
void HostGameControllers::resetForTests()
{
    HostGameControllers& source = instance();
    std::lock_guard<std::mutex> hold(source.lock_);
    source.available_ = false;
    source.discovering_ = false;
    source.controllers_.clear();
    source.connected_ = {};
    source.disconnected_ = {};
    source.discoveryCompletion_ = {};
}

bool HostGameControllers::available() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return available_;
}

void HostGameControllers::setAvailable(bool available)
{
    std::lock_guard<std::mutex> hold(lock_);
    available_ = available;
}

// Returns a snapshot: later connects and disconnects do not change it, and its shared pointers
// keep the controllers alive after they leave the list.
std::vector<std::shared_ptr<HostGameController>> HostGameControllers::controllers() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return controllers_;
}

int HostGameControllers::count() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(controllers_.size());
}

void HostGameControllers::connect(const std::shared_ptr<HostGameController>& controller)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A null or already listed controller causes no notice. The comparison is by pointer, so
        // two controllers with the same vendor name are distinct.
        if (!controller || std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end())
            return;
        controllers_.push_back(controller);
        handler = connected_;
    }
    // The list is already updated here, so a handler that calls count() sees the new controller
    // included; on disconnect it sees the controller gone.
    if (handler)
        handler(controller);
}

void HostGameControllers::disconnect(const std::shared_ptr<HostGameController>& controller)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = std::find(controllers_.begin(), controllers_.end(), controller);
        if (found == controllers_.end())
            return;
        controllers_.erase(found);
        handler = disconnected_;
    }
    if (handler)
        handler(controller);
}

// Controllers already connected are not announced to a new observer; it has to read them from
// controllers().
void HostGameControllers::setObserver(Handler connected, Handler disconnected)
{
    std::lock_guard<std::mutex> hold(lock_);
    connected_ = std::move(connected);
    disconnected_ = std::move(disconnected);
}

void HostGameControllers::clearObserver()
{
    setObserver({}, {});
}

void HostGameControllers::startWirelessDiscovery(std::function<void()> completion)
{
    std::lock_guard<std::mutex> hold(lock_);
    // No search takes place; only the state is recorded. A second start before a stop replaces the
    // first completion without calling it.
    discovering_ = true;
    discoveryCompletion_ = std::move(completion);
}

void HostGameControllers::stopWirelessDiscovery()
{
    std::function<void()> completion;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!discovering_)
            return;
        // Clearing the flag and taking the completion under one lock makes it run at most once per
        // start, even when two threads stop together. A completion may start discovery again.
        discovering_ = false;
        completion = std::move(discoveryCompletion_);
        discoveryCompletion_ = {};
    }
    if (completion)
        completion();
}

bool HostGameControllers::discoveryRunning() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return discovering_;
}
