// ICloud: the engine's cloud-save interface: the synchronisation state shared with the
// platform's cloud documents, the options screen's answers and the progress events.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Event types the cloud object dispatches to its own listeners.
namespace CloudEvent {
inline constexpr std::int32_t promptShown = 0;
inline constexpr std::int32_t downloadFinished = 1;
inline constexpr std::int32_t uploadFailed = 2;
inline constexpr std::int32_t uploadSucceeded = 3;
inline constexpr std::int32_t downloadStarted = 4;
inline constexpr std::int32_t downloadFailed = 5;
inline constexpr std::int32_t timedUploadMissed = 6;
} // namespace CloudEvent

// The base does nothing: every question answers false or the empty text, and the service
// is called "Cloud". The flags are shared by the game thread, the main thread and the
// platform's completions, so each is an atomic.
class ICloud : public EventDispatcher {
public:
    // The save store key (section "Corvane.Device") of the date last written or accepted.
    static constexpr const char* dateKey = "iCloudDate";

    ICloud();
    ~ICloud() override;

    virtual void init() { }
    virtual void setAutoUpload(bool on) { autoUpload = on; }
    virtual bool isAutoUpload() const { return autoUpload; }
    virtual void setAutoDownload(bool on) { autoDownload = on; }
    virtual bool isAutoDownload() const { return autoDownload; }
    virtual bool isSupported() const { return false; }
    virtual float getUploadInterval() const { return static_cast<float>(uploadInterval.load()); }
    virtual std::string getHelpText(int index) const
    {
        (void)index;
        return {};
    }
    virtual void addSyncedFile(const std::string& name) { (void)name; }
    virtual void removeSyncedFile(const std::string& name) { (void)name; }
    virtual bool eraseFileFromCloud(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual bool isAvailable() const { return false; }
    virtual bool reservedQuery() { return false; }
    virtual bool promptForTransfer() { return false; }
    virtual bool requestUpload() { return false; }
    virtual std::string getLastSyncDateText() const { return {}; }
    virtual std::string getCloudDateText() const { return {}; }
    virtual std::string getCloudDeviceName() const { return {}; }
    virtual std::string getServiceName() const { return "Cloud"; }

    static ICloud& getDefault();
    static ICloud* instance();
    static void setInstance(std::unique_ptr<ICloud> cloud);
    static void resetInstance();
    // Calls `use` with the current cloud while no installation can replace it.
    static void withCurrent(const std::function<void(ICloud&)>& use);

    std::atomic<bool> autoUpload { false };
    std::atomic<bool> autoDownload { false };
    std::atomic<bool> enabled { false };
    std::atomic<bool> busy { false };
    std::atomic<bool> documentChecked { false };
    std::atomic<bool> transferAccepted { false };
    std::atomic<bool> suppressNextPrompt { false };
    std::atomic<bool> restartAfterDownload { true };
    std::atomic<bool> periodicCheck { true };
    std::atomic<bool> periodicUpload { true };
    std::atomic<std::int32_t> uploadInterval { 0 };
    float uploadTimer = 0.0f;
    float checkTimer = 0.0f;
    // Seconds since 1 January 2001.
    std::atomic<double> cloudDate { 0.0 };
};

// "MM/dd 'at' HH:mm" in local time of a date in seconds since 1 January 2001; 0 (no date)
// gives the empty text.
std::string formatCloudDate(double secondsSinceReferenceDate);
