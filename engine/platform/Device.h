// Device: the process-wide device facts (model class, performance tier, memory, tablet,
// system version, name, identifier) and the small device services.
#pragma once

#include "engine/core/ReferenceObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The facts hold their defaults until the platform's device object sets them at launch
// (before the engine's worker threads start); afterwards they are only read. The services
// answer neutrally in this base (nothing happens, badge 0, no force touch); the platform's
// device object fills them in.
class Device : public ReferenceObject {
public:
    static constexpr int CLASS_COUNT = 38;
    // The rows whose tier the deferred renderer and the high render resolution must exceed.
    static constexpr int DEFERRED_TIER_ROW = 12;
    static constexpr int HIGH_RESOLUTION_TIER_ROW = 20;
    // Per model class: (performance tier, memory in megabytes).
    static const std::array<std::pair<std::int32_t, std::int32_t>, CLASS_COUNT> classTable;

    Device();
    ~Device() override;

    virtual void setIdleTimerEnabled(bool enabled) { (void)enabled; }
    virtual void playHapticFeedback(int kind) { (void)kind; }
    virtual void vibrate() { }
    virtual void setBadgeNumber(int number) { (void)number; }
    virtual int getBadgeNumber() { return 0; }
    virtual void copyToClipboard(const std::string& text) { (void)text; }
    virtual bool hasForceTouch() { return false; }
    virtual void requestTrackingAuthorization() { }
    // Index 0..11 of the language table.
    virtual int getPreferredLanguage() { return 0; }
    virtual bool isLanguageAvailable(int index) { return index == 0; }
    virtual std::vector<std::int32_t> getAvailableLanguages() { return { 0 }; }

    // --- process-wide facts -----------------------------------------------------------------
    // Each fact is an atomic behind its accessor (any thread).
    static Device* instance() { return instance_.load(); }
    // Installs the device object of the process when none is installed (else drops `device`);
    // it lives until GlobalEvent::applicationTeardown or resetForTests.
    static void install(std::unique_ptr<Device> device);
    static std::int32_t deviceClass() { return deviceClass_.load(); }
    static std::int32_t performanceTier() { return performanceTier_.load(); }
    static std::int32_t memoryMegabytes() { return memoryMegabytes_.load(); }
    static bool isTablet() { return isTablet_.load(); }
    // The vibration switch that `vibrate` callers read (on by default; the profile binds it).
    static bool vibrationEnabled() { return vibrationEnabled_.load(); }
    static void setVibrationEnabled(bool on) { vibrationEnabled_.store(on); }
    // The int copy of `isTablet` (0 phone, 1 tablet) for readers that take an int.
    static std::int32_t isTabletValue() { return isTablet_.load() ? 1 : 0; }
    // The device type: how the player handles the device, which decides the pointer-device
    // extras (hot-key hints, key caps, the aspect limits). Until set it follows the form
    // factor: the int copy of `isTablet`. The platform layer never reports a pointer device;
    // runs and tests set it (any thread).
    static constexpr std::int32_t DEVICE_TYPE_PHONE = 0;
    static constexpr std::int32_t DEVICE_TYPE_TABLET = 1;
    static constexpr std::int32_t DEVICE_TYPE_POINTER = 2;
    static std::int32_t deviceType();
    // 0 to 2; any other value goes back to following the form factor.
    static void setDeviceType(std::int32_t type);
    static bool isPhone() { return isPhone_.load(); }
    static bool hasHaptics() { return hasHaptics_.load(); }
    // The form factor and the haptics fact, as the platform's device object finds them.
    static void setFormFactor(bool tablet, bool phone, bool haptics);
    // Sets the tier alone, without a model class. For tests.
    static void setPerformanceTier(std::int32_t tier) { performanceTier_.store(tier); }
    static std::string systemVersion();
    static std::string deviceName();
    static std::string deviceIdentifier();
    static void setSystemVersion(std::string text);
    static void setDeviceName(std::string text);
    static void setDeviceIdentifier(std::string text);

    // How the services read the player's "Vibrate" setting: the player profile installs the
    // reader; without one the setting reads as on (its default).
    static void setVibrateSetting(std::function<bool()> reader);
    static bool vibrateSettingOn();

    // Sets the class and the tier and memory of its row (classes outside 0..37 read as 0).
    static void setDeviceClass(std::int32_t modelClass);
    // The model class of a hardware machine name; `padIdiom` chooses the fallback (33 on a
    // tablet, else 30).
    static std::int32_t classForMachineName(std::string_view machine, bool padIdiom);
    // The name equals the key, or starts with the key followed by ",".
    static bool matchesMachineName(std::string_view machine, std::string_view key);
    // Compares the system version with `version` part by part (parts split at ".", each read
    // as its leading digits, 0 when none); on equal parts, true when the system version has
    // at least as many parts.
    static bool isOSVersionAtLeast(std::string_view version);
    static bool isOSVersionAtLeast(std::string_view systemVersion, std::string_view version);

    // Back to the defaults, no instance. For tests.
    static void resetForTests();

private:
    static std::mutex& textLock();

    inline static std::atomic<Device*> instance_ { nullptr };
    inline static std::atomic<std::int32_t> deviceClass_ { 0 };
    inline static std::atomic<std::int32_t> performanceTier_ { 1 };
    inline static std::atomic<std::int32_t> memoryMegabytes_ { 512 };
    inline static std::atomic<bool> isTablet_ { false };
    // -1 while the type follows the form factor.
    inline static std::atomic<std::int32_t> deviceType_ { -1 };
    inline static std::atomic<bool> vibrationEnabled_ { true };
    inline static std::atomic<bool> isPhone_ { false };
    inline static std::atomic<bool> hasHaptics_ { false };
};

// Forward to the device object; nothing happens while there is none.
void setDeviceIdleTimerEnabled(bool enabled);
void playDeviceHapticFeedback(int kind);
