/*
 * Holds the process's notification service, keeps its device token and last notification data, and
 * flattens notification trees. The static accessors forward to one slot, whose default object the
 * boot event asks for. Token and data share one mutex; the getters return copies, so a caller
 * never reads the members unlocked. flattenNotification() touches no shared state: it builds a new
 * tree from its argument.
 */
#include "engine/platform/INotificationServices.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

#include <cmath>
#include <limits>

namespace {

ServiceSlot<INotificationServices>& slot()
{
    static ServiceSlot<INotificationServices> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    INotificationServices::getDefault();
}

bool isText(const Data& value)
{
    // A node with children is neither text nor number, so copyEntries() leaves nested dictionaries
    // out of the flat tree.
    return !value.noValue && value.children.empty();
}

bool isNumber(const Data& value)
{
    return value.noValue && value.children.empty();
}

// The number's integer part, saturating at the 64-bit range; NaN gives 0.
std::int64_t wholeNumber(double number)
{
    // NaN is tested first because both range comparisons below are false for it.
    if (std::isnan(number))
        return 0;
    // As a double this constant rounds up to 2^63, one more than the largest 64-bit integer, hence
    // >= below: 2^63 itself must saturate, as converting it would be undefined. In range, the cast
    // drops the fraction: 5.9 gives 5 and -5.9 gives -5.
    constexpr double top = 9223372036854775807.0;
    if (number >= top)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -top)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

// Copies the texts and numbers among the children of `from`, skipping `skip`.
void copyEntries(const Data& from, Data& into, std::string_view skip = {})
{
    for (const auto& [name, value] : from.children) {
        if (!skip.empty() && name == skip)
            continue;
        if (isText(value))
            into.child(name).setText(value.text);
        else if (isNumber(value))
            into.child(name).setText(std::to_string(wholeNumber(value.number)));
    }
}

} // namespace

INITIALIZER(INotificationServices,
    { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

Data flattenNotification(const Data& userInfo)
{
    Data flat;
    // The identifier decides the case: a tree that has it is treated as local, and nothing else in
    // it is copied.
    if (const std::string* identifier = userInfo.findChildText(INotificationServices::identifierKey);
        identifier != nullptr) {
        flat.child(INotificationServices::identifierKey).setText(*identifier);
        return flat;
    }
    std::string message;
    const Data* aps = userInfo.findChild("aps");
    if (aps != nullptr) {
        if (const Data* alert = aps->findChild("alert"); alert != nullptr) {
            if (isText(*alert)) {
                message = alert->text;
            } else if (const Data* body = alert->findChild("body"); body != nullptr && isText(*body)) {
                message = body->text;
            }
        }
    }
    // Set even when no alert text was found, so a remote notification's flat tree has a "message"
    // entry in any case. It comes before the copies, so a text or number named "message" in a
    // later source replaces it.
    flat.child("message").setText(message);
    if (aps != nullptr)
        copyEntries(*aps, flat);
    if (const Data* appData = userInfo.findChild("appData"); appData != nullptr)
        copyEntries(*appData, flat);
    // The top level goes last and wins. With aps {alert "Hi", badge 3}, appData {level "4"} and a
    // top-level level of 5.9, the result is message "Hi", alert "Hi", badge "3" and level "5".
    copyEntries(userInfo, flat, "aps");
    return flat;
}

INotificationServices::INotificationServices()
{
    className = "INotificationServices";
}

INotificationServices::~INotificationServices() = default;

std::string INotificationServices::getDeviceToken() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return deviceToken_;
}

Data INotificationServices::getNotificationData() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return notificationData_;
}

std::string INotificationServices::getNotificationId() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    // The pointer leads into the stored tree, so the text is copied before the lock is released.
    const std::string* identifier = notificationData_.findChildText(identifierKey);
    return identifier != nullptr ? *identifier : std::string();
}

void INotificationServices::clearNotificationData()
{
    // Uses the locked setter; afterwards getNotificationId() returns the empty text.
    setNotificationData(Data {});
}

void INotificationServices::setNotificationData(Data data)
{
    std::lock_guard<std::mutex> hold(dataLock_);
    notificationData_ = std::move(data);
}

void INotificationServices::setDeviceToken(const std::string& token)
{
    {
        // The lock ends with this block, before the dispatch: a listener that calls
        // getDeviceToken() from the event would otherwise lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> hold(dataLock_);
        deviceToken_ = token;
    }
    dispatch(NotificationEvent::deviceTokenSet);
}

void INotificationServices::onRegistrationFailed(const std::string& error)
{
    (void)error;
    // Listeners learn only that registration failed; the error text is not passed on, and a token
    // stored earlier stays.
    dispatch(NotificationEvent::registrationFailed);
}

void INotificationServices::scheduleLocalNotification(const std::string& identifier, int delaySeconds,
    const std::string& title, const std::string& body, bool playSound, const std::string& action)
{
    (void)identifier;
    (void)delaySeconds;
    (void)title;
    (void)body;
    (void)playSound;
    (void)action;
}

INotificationServices& INotificationServices::getDefault()
{
    return slot().getDefault();
}

INotificationServices* INotificationServices::instance()
{
    return slot().current();
}

void INotificationServices::setInstance(std::unique_ptr<INotificationServices> service)
{
    slot().install(std::move(service));
}

void INotificationServices::resetInstance()
{
    slot().reset();
}

void INotificationServices::withCurrent(const std::function<void(INotificationServices&)>& use)
{
    slot().withCurrent(use);
}
