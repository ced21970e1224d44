// INotificationServices: the notification service: local notifications scheduled and
// cancelled, the permission request, the remote registration and its device token, and the
// flat tree of the last notification handled.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/resources/Data.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Event types sent to the service's listeners.
namespace NotificationEvent {
inline constexpr std::int32_t deviceTokenSet = 6728;
inline constexpr std::int32_t registrationFailed = 6729;
} // namespace NotificationEvent

// A notification's user info is a Data tree: a child with a text value is a text, one
// holding only a number is a number, one with children a dictionary. The base schedules
// nothing and handles nothing.
class INotificationServices : public EventDispatcher {
public:
    // The user-info key under which a local notification carries its identifier.
    static constexpr const char* identifierKey = "corvaneData";

    INotificationServices();
    ~INotificationServices() override;

    virtual bool isAuthorized() const { return authorized; }
    virtual std::string getDeviceToken() const;
    virtual Data getNotificationData() const;
    virtual std::string getNotificationId() const;
    virtual void clearNotificationData();
    virtual void setDeviceToken(const std::string& token);
    virtual void onRegistrationFailed(const std::string& error);
    virtual bool supportsLocalNotifications() const { return false; }
    virtual bool supportsRemoteNotifications() const { return false; }
    virtual void requestPermission() { }
    virtual void handleNotification(const Data& userInfo) { (void)userInfo; }
    virtual void refreshBadge() { }
    virtual void cancelAllLocalNotifications() { }
    virtual void scheduleLocalNotification(const std::string& identifier, int delaySeconds, const std::string& title,
        const std::string& body, bool playSound, const std::string& action);
    virtual void cancelLocalNotification(const std::string& identifier) { (void)identifier; }

    static INotificationServices& getDefault();
    static INotificationServices* instance();
    static void setInstance(std::unique_ptr<INotificationServices> service);
    static void resetInstance();
    // Calls `use` with the current service while no installation can replace it.
    static void withCurrent(const std::function<void(INotificationServices&)>& use);

    std::atomic<bool> authorized { false };
    std::atomic<bool> openedFromNotification { false };
    std::atomic<bool> notificationReceived { false };

protected:
    // Replaces the notification data (any thread).
    void setNotificationData(Data data);

private:
    mutable std::mutex dataLock_;
    Data notificationData_;
    std::string deviceToken_;
};

// The flat tree of a notification's user info: a local notification (one with the identifier
// key) gives only that key; a remote one gives "message" (the alert text, or the alert's
// "body"), then the texts and numbers of "aps", of "appData" and of the top level (numbers
// as whole decimal numbers, saturating, NaN as 0). Later names overwrite earlier ones.
Data flattenNotification(const Data& userInfo);
