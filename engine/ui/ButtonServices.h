// ButtonServices: what the buttons ask of the layers above the toolkit - the interface sounds,
// the game clock, the modal window cover and the device class - each neutral while unset.
#pragma once

#include <cstdint>

class DisplayObject;
#include <functional>
#include <string>

// The sound engine's part for the toolkit: it plays and stops sound effects by name and tells
// whether the sound-effect switch and the interface click-sound switch are on. Without one
// installed nothing plays.
class UISoundPlayer {
public:
    virtual ~UISoundPlayer() = default;
    virtual void playSound(const std::string& name) = 0;
    virtual void stopSound(const std::string& name) = 0;
    virtual bool soundEffectsEnabled() const = 0;
    virtual bool interfaceClicksEnabled() const = 0;
};

struct ButtonServices {
    // The device class of the interface: 0 phone, 1 tablet, 2 pointer device.
    static constexpr std::int32_t phoneDeviceClass = 0;
    static constexpr std::int32_t pointerDeviceClass = 2;
    static constexpr std::int32_t defaultDeviceClass = 1;

    // Not owned; the sound engine installs itself and removes itself before it goes.
    UISoundPlayer* sounds = nullptr;
    // The game clock in seconds; unset reads 0.
    std::function<float()> clock;
    // True while a modal window cover is shown on the screen layer or the top layer.
    std::function<bool()> modalCoverShown;
    std::int32_t deviceClass = defaultDeviceClass;
    // The application's top layer and screen layer (tooltips live in the top layer); unset:
    // no tooltip is shown.
    std::function<DisplayObject*()> topLayer;
    std::function<DisplayObject*()> screenLayer;
};

// The one set of services, filled in by the application and by tests.
ButtonServices& buttonServices();
void resetButtonServicesForTests();

// Plays (or stops) the named effect when a player is installed, the name is not empty and both
// the sound-effect switch and the interface click-sound switch are on.
void playInterfaceSound(const std::string& name);
void stopInterfaceSound(const std::string& name);
float buttonClockNow();
