/*
 * Simulates local notifications by polling: `add` turns a delay into an absolute fire time, and
 * nothing fires until a caller runs `deliverDue`, which compares those times with the same clock.
 * Permission, badge and remote token are independent values under the same lock. Caller-supplied
 * functions, the clock included, are run with the lock released, so they may use the centre
 * themselves.
 */
#include "engine/platform/host/HostNotificationCenter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

HostNotificationCenter& HostNotificationCenter::instance()
{
    static HostNotificationCenter center;
    return center;
}

void HostNotificationCenter::resetForTests()
{
    HostNotificationCenter& center = instance();
    std::lock_guard<std::mutex> hold(center.lock_);
    center.refuses_ = false;
    center.pending_.clear();
    center.badge_ = 0;
    center.badgeHistory_.clear();
    center.remoteToken_.reset();
    center.clock_ = {};
}

void HostNotificationCenter::requestAuthorization(const std::function<void(bool granted)>& answer)
{
    bool granted = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The answer does not gate anything here: `add` accepts requests after a refusal too.
        granted = !refuses_;
    }
    if (answer)
        answer(granted);
}

void HostNotificationCenter::setRefusesPermission(bool refuses)
{
    std::lock_guard<std::mutex> hold(lock_);
    refuses_ = refuses;
}

void HostNotificationCenter::setClock(Clock clock)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Fire times already pending are not converted, so a clock with another origin should be set
    // before requests are added.
    clock_ = std::move(clock);
}

double HostNotificationCenter::now() const
{
    Clock clock;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The clock is copied so that it can be called after the lock is released, while another
        // thread may replace it.
        clock = clock_;
    }
    if (clock)
        return clock();
    // The steady clock has an arbitrary origin, so the result is good for differences and
    // comparisons, not as a date.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HostNotificationCenter::add(const std::string& identifier, double delaySeconds, const std::string& title,
    const std::string& body, bool sound, const Data& userInfo)
{
    // Read before locking, because `now` takes the same non-recursive mutex and would deadlock
    // below. At clock time 100, a delay of 5 gives a fire time of 105; a zero or negative delay is
    // due at the next delivery.
    const double fireTime = now() + delaySeconds;
    std::lock_guard<std::mutex> hold(lock_);
    // A request of the same identifier replaces the pending one.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                       [&identifier](const Request& request) { return request.identifier == identifier; }),
        pending_.end());
    pending_.push_back({ identifier, fireTime, title, body, sound, userInfo });
}

void HostNotificationCenter::remove(const std::string& identifier)
{
    std::lock_guard<std::mutex> hold(lock_);
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                       [&identifier](const Request& request) { return request.identifier == identifier; }),
        pending_.end());
}

void HostNotificationCenter::removeAll()
{
    std::lock_guard<std::mutex> hold(lock_);
    pending_.clear();
}

std::vector<HostNotificationCenter::Request> HostNotificationCenter::pending() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return pending_;
}

// Works in two phases: due requests are taken out of the pending list under the lock, then sorted
// and handed over without it. A request that `delivery` adds therefore waits for the next call,
// even when it is already due.
void HostNotificationCenter::deliverDue(bool programActive, const Delivery& delivery)
{
    const double time = now();
    std::vector<Request> due;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto request = pending_.begin(); request != pending_.end();) {
            if (request->fireTime <= time) {
                // The move empties the element, so it must be erased straight away; `erase`
                // returns the next position, which is why the loop header does not advance.
                due.push_back(std::move(*request));
                request = pending_.erase(request);
            } else {
                ++request;
            }
        }
    }
    // Requests with equal fire times keep the order in which they were added. Due times 7, 3, 3
    // are delivered as the first 3, the second 3, then 7.
    std::stable_sort(
        due.begin(), due.end(), [](const Request& a, const Request& b) { return a.fireTime < b.fireTime; });
    for (const Request& request : due) {
        if (programActive) {
            logMessage("HostNotificationCenter::deliverDue - presented while active (not shown): %s",
                request.identifier.c_str());
            // The request has already left the pending list, so it is not delivered later when the
            // program becomes inactive.
            continue;
        }
        if (delivery)
            delivery(request.userInfo, true);
    }
}

int HostNotificationCenter::badge() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return badge_;
}

void HostNotificationCenter::setBadge(int number)
{
    std::lock_guard<std::mutex> hold(lock_);
    badge_ = number;
    // Repeated values are recorded too: setting 2, 2, 0 leaves three entries.
    badgeHistory_.push_back(number);
}

std::vector<int> HostNotificationCenter::badgeHistory() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return badgeHistory_;
}

void HostNotificationCenter::setRemoteToken(std::optional<std::string> token)
{
    std::lock_guard<std::mutex> hold(lock_);
    remoteToken_ = std::move(token);
}

// Exactly one of the two outcomes applies, and its handler runs before this returns. An empty
// token string still counts as a token; only an absent one fails.
void HostNotificationCenter::registerForRemote(const std::function<void(const std::string& token)>& registered,
    const std::function<void(const std::string& reason)>& failed)
{
    std::optional<std::string> token;
    {
        std::lock_guard<std::mutex> hold(lock_);
        token = remoteToken_;
    }
    if (token.has_value()) {
        if (registered)
            registered(*token);
        return;
    }
    if (failed)
        failed("no push service on this host");
}
