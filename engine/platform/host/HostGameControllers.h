// HostGameControllers: the stand-in for the platform's game-controller framework: the list
// of connected controllers, their elements, and the connect and disconnect notices.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One element of a controller: buttons and triggers have a value (0..1) and a pressed
// state, the direction pad and the sticks two axes (-1..1, up positive).
struct HostControllerElement {
    float value = 0.0f;
    bool pressed = false;
    float x = 0.0f;
    float y = 0.0f;
};

// A controller as the platform presents it. A source (SDL in a window, a test) writes the
// elements from its thread; readers take copies under the controller's lock.
class HostGameController {
public:
    static constexpr int ELEMENT_COUNT = 18;

    HostGameController(std::string vendorName, bool hasVendorName, bool extended);

    const std::string& vendorName() const { return vendorName_; }
    bool hasVendorName() const { return hasVendorName_; }
    // The extended profile (sticks and triggers); otherwise the basic one.
    bool hasExtendedProfile() const { return extended_; }
    bool hasThumbstickButtons() const { return thumbstickButtons_; }
    void setThumbstickButtons(bool present) { thumbstickButtons_ = present; }
    bool attachedToDevice() const { return attached_; }
    void setAttachedToDevice(bool attached) { attached_ = attached; }

    int playerIndex() const;
    void setPlayerIndex(int index);

    // Element by control id (0..17); an id outside gives a neutral element.
    HostControllerElement element(int controlId) const;
    void setElement(int controlId, const HostControllerElement& element);
    void setButton(int controlId, bool pressed);
    void setAxes(int controlId, float x, float y);

    // The pause button's handler (set by the connecting pad), run on the source's thread.
    void setPauseHandler(std::function<void()> handler);
    void pressPause();

private:
    std::string vendorName_;
    bool hasVendorName_ = true;
    bool extended_ = true;
    bool thumbstickButtons_ = false;
    bool attached_ = false;
    mutable std::mutex lock_;
    int playerIndex_ = -1;
    std::array<HostControllerElement, ELEMENT_COUNT> elements_ {};
    std::function<void()> pauseHandler_;
};

// The controller list and its notices. `available` tells whether a source exists (SDL in a
// window, or a test); connections are announced to the observer on the caller's thread.
class HostGameControllers {
public:
    using Handler = std::function<void(const std::shared_ptr<HostGameController>&)>;

    static HostGameControllers& instance();
    static void resetForTests();

    bool available() const;
    void setAvailable(bool available);

    // The listed controllers in connection order (a copy).
    std::vector<std::shared_ptr<HostGameController>> controllers() const;
    int count() const;
    void connect(const std::shared_ptr<HostGameController>& controller);
    void disconnect(const std::shared_ptr<HostGameController>& controller);

    void setObserver(Handler connected, Handler disconnected);
    void clearObserver();

    // Wireless discovery: nothing to find here; the completion runs when it stops.
    void startWirelessDiscovery(std::function<void()> completion);
    void stopWirelessDiscovery();
    bool discoveryRunning() const;

private:
    mutable std::mutex lock_;
    bool available_ = false;
    bool discovering_ = false;
    std::vector<std::shared_ptr<HostGameController>> controllers_;
    Handler connected_;
    Handler disconnected_;
    std::function<void()> discoveryCompletion_;
};
