// IOSPluginNotificationServices: the platform's notification service: requests queued from
// any thread and carried out on the main thread's tick over the notification centre.
#pragma once

#include "engine/platform/INotificationServices.h"

#include <deque>
#include <mutex>
#include <string>

class IOSPluginNotificationServices : public INotificationServices {
public:
    enum Command { SCHEDULE = 1, CANCEL_ONE = 2, CANCEL_ALL = 3, REFRESH_BADGE = 4 };

    struct CommandRecord {
        bool playSound = false;
        int command = 0;
        int delay = 0;
        std::string identifier;
        std::string title;
        std::string body;
        std::string action;
    };

    IOSPluginNotificationServices();
    ~IOSPluginNotificationServices() override;

    bool supportsLocalNotifications() const override { return true; }
    bool supportsRemoteNotifications() const override { return true; }
    void requestPermission() override;
    void handleNotification(const Data& userInfo) override;
    void refreshBadge() override;
    void cancelAllLocalNotifications() override;
    void scheduleLocalNotification(const std::string& identifier, int delaySeconds, const std::string& title,
        const std::string& body, bool playSound, const std::string& action) override;
    void cancelLocalNotification(const std::string& identifier) override;

    // Main thread: the request flags, then the queued commands, oldest first; then the due
    // notifications of the centre.
    virtual void processCommands();
    // An arriving or opened notification: handled, flagged, and announced to the platform
    // plug-in; `programActive` is whether the program was active then.
    void onNotificationArrived(const Data& userInfo, bool programActive);

    std::size_t queuedCount();
    bool permissionRequested();
    bool remoteRegistrationRequested();

private:
    void carryOut(const CommandRecord& record);
    void queue(CommandRecord record);

    std::mutex lock_;
    bool permissionRequested_ = false;
    bool remoteRegistrationRequested_ = false;
    bool helperCreated_ = false;
    std::deque<CommandRecord> commands_;
};
