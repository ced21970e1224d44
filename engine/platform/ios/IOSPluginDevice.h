// IOSPluginDevice: the platform's device object: reads the device facts at launch and
// provides the clipboard, languages, badge and the other small device services.
#pragma once

#include "engine/platform/Device.h"

#include <string>
#include <vector>

// What the host reports in place of the phone's system: the user-interface idiom (the
// desktop plays as a tablet), the hardware machine name, model, system version and device
// name, the vendor identifier (a random UUID kept in the data folder), the bundle's
// localisations (English, then the user's language when the tables have it).
struct HostDeviceFacts {
    int idiom = 1;
    std::string machine;
    std::string model;
    std::string systemVersion;
    std::string deviceName;
    std::string vendorIdentifier;
    std::string advertisingIdentifier;
    std::vector<std::string> localisations;
    std::string preferredLocalisation;

    // The facts of this machine; the identifier from (or newly into) `dataFolder`.
    static HostDeviceFacts ofThisHost(const std::string& dataFolder);
};

class IOSPluginDevice : public Device {
public:
    explicit IOSPluginDevice(HostDeviceFacts facts);
    ~IOSPluginDevice() override;

    void setIdleTimerEnabled(bool enabled) override;
    void playHapticFeedback(int kind) override;
    void vibrate() override { }
    void setBadgeNumber(int number) override { badge_ = number; }
    int getBadgeNumber() override { return badge_; }
    void copyToClipboard(const std::string& text) override;
    bool hasForceTouch() override { return forceTouch; }
    void requestTrackingAuthorization() override { }
    int getPreferredLanguage() override;
    bool isLanguageAvailable(int index) override;
    std::vector<std::int32_t> getAvailableLanguages() override;

    // The text last put on the clipboard.
    std::string clipboardText() const { return clipboard_; }
    // Haptic kinds played (the host has no haptic engine; kept for the checks).
    int hapticsPlayed() const { return hapticsPlayed_; }

    bool idleTimerEnabled = true;
    bool forceTouch = false;

private:
    HostDeviceFacts facts_;
    int badge_ = 0;
    std::string clipboard_;
    int hapticsPlayed_ = 0;
};

// Creates the device object once (launch).
void createDevice(const std::string& dataFolder);
