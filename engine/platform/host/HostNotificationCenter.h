// HostNotificationCenter: the stand-in for the platform's notification centre: the
// permission answer, pending requests firing from in-process timers, the badge, and the
// remote registration.
#pragma once

#include "engine/resources/Data.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Nothing reaches the desktop's own notification service. Time comes from the clock (the
// steady clock in seconds; tests give their own); `deliverDue` fires the requests whose
// time has come: while the program is active they are presented (logged, nothing shown),
// otherwise they are delivered and count as opened by the user.
class HostNotificationCenter {
public:
    struct Request {
        std::string identifier;
        double fireTime = 0.0;
        std::string title;
        std::string body;
        bool sound = false;
        Data userInfo;
    };
    using Clock = std::function<double()>;
    // (user info, opened by the user).
    using Delivery = std::function<void(const Data& userInfo, bool opened)>;

    static HostNotificationCenter& instance();
    static void resetForTests();

    // Permission: granted unless a test refuses; the answer comes at once.
    void requestAuthorization(const std::function<void(bool granted)>& answer);
    void setRefusesPermission(bool refuses);

    void add(const std::string& identifier, double delaySeconds, const std::string& title, const std::string& body,
        bool sound, const Data& userInfo);
    void remove(const std::string& identifier);
    void removeAll();
    std::vector<Request> pending() const;
    // Fires the due requests in time order through `delivery`.
    void deliverDue(bool programActive, const Delivery& delivery);

    int badge() const;
    void setBadge(int number);
    // Every badge value set, oldest first. For tests.
    std::vector<int> badgeHistory() const;

    // Remote registration: fails with a reason unless a test gave a token.
    void setRemoteToken(std::optional<std::string> token);
    void registerForRemote(const std::function<void(const std::string& token)>& registered,
        const std::function<void(const std::string& reason)>& failed);

    void setClock(Clock clock);
    double now() const;

private:
    mutable std::mutex lock_;
    bool refuses_ = false;
    std::vector<Request> pending_;
    int badge_ = 0;
    std::vector<int> badgeHistory_;
    std::optional<std::string> remoteToken_;
    Clock clock_;
};
