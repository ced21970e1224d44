/*
 * Callers leave work here and the main thread carries it out: the request methods set a flag or
 * append a record under `lock_`, and `processCommands` drains both on each main-thread tick. A
 * tick goes in a fixed order: permission, remote registration, queued commands, then delivery of
 * due notifications. Arrivals come back through `onNotificationArrived`, which stores the data
 * before announcing it. The service exists from the boot event to the application teardown event.
 */
#include "engine/platform/ios/IOSPluginNotificationServices.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/online/IAnalytics.h"
#include "engine/platform/OSPlugin.h"
#include "engine/platform/host/HostNotificationCenter.h"

#include <memory>

namespace {

void install(Event* event)
{
    (void)event;
    INotificationServices::setInstance(std::make_unique<IOSPluginNotificationServices>());
}

void remove(Event* event)
{
    (void)event;
    INotificationServices::resetInstance();
}

// The tick reaches the service through a plain function: the service is made on the game
// thread, and a binding to it would link its weak references from the main thread.
void processCurrent(Event* event)
{
    (void)event;
    INotificationServices::withCurrent([](INotificationServices& service) {
        // The current service may be another implementation of the interface; the cast then gives
        // null and the tick leaves it alone.
        if (auto* platform = dynamic_cast<IOSPluginNotificationServices*>(&service); platform != nullptr)
            platform->processCommands();
    });
}

} // namespace

INITIALIZER(IOSPluginNotificationServices,
    {
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&processCurrent));
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&remove));
    },
    {});

IOSPluginNotificationServices::IOSPluginNotificationServices()
{
    className = "IOSPluginNotificationServices";
}

IOSPluginNotificationServices::~IOSPluginNotificationServices() = default;

// Taken by value and moved in, so the strings are copied before the lock is taken and the lock
// covers only the push.
void IOSPluginNotificationServices::queue(CommandRecord record)
{
    std::lock_guard<std::mutex> hold(lock_);
    commands_.push_back(std::move(record));
}

std::size_t IOSPluginNotificationServices::queuedCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return commands_.size();
}

// True only from the request until the tick that takes it; after that `authorized` tells how the
// request stands.
bool IOSPluginNotificationServices::permissionRequested()
{
    std::lock_guard<std::mutex> hold(lock_);
    return permissionRequested_;
}

bool IOSPluginNotificationServices::remoteRegistrationRequested()
{
    std::lock_guard<std::mutex> hold(lock_);
    return remoteRegistrationRequested_;
}

void IOSPluginNotificationServices::requestPermission()
{
    std::lock_guard<std::mutex> hold(lock_);
    permissionRequested_ = true;
}

void IOSPluginNotificationServices::refreshBadge()
{
    CommandRecord record;
    record.command = REFRESH_BADGE;
    queue(std::move(record));
}

void IOSPluginNotificationServices::cancelAllLocalNotifications()
{
    CommandRecord record;
    record.command = CANCEL_ALL;
    queue(std::move(record));
}

void IOSPluginNotificationServices::cancelLocalNotification(const std::string& identifier)
{
    CommandRecord record;
    record.command = CANCEL_ONE;
    record.identifier = identifier;
    queue(std::move(record));
}

void IOSPluginNotificationServices::scheduleLocalNotification(const std::string& identifier, int delaySeconds,
    const std::string& title, const std::string& body, bool playSound, const std::string& action)
{
    // Scheduling without authorization asks for it as a side effect. Several calls before one tick
    // set the same flag, so they lead to a single request, and the tick handles that flag before
    // the queued records.
    if (!authorized)
        requestPermission();
    CommandRecord record;
    record.playSound = playSound;
    record.command = SCHEDULE;
    record.delay = delaySeconds;
    record.identifier = identifier;
    record.title = title;
    record.body = body;
    record.action = action;
    queue(std::move(record));
}

void IOSPluginNotificationServices::processCommands()
{
    HostNotificationCenter& center = HostNotificationCenter::instance();
    bool askPermission = false;
    {
        // Read and clear under one hold, so a request made just afterwards stays for the next
        // tick. The lock is given up before the centre is called, because the answer's callback
        // locks the same non-recursive mutex and would deadlock if it ran at once.
        std::lock_guard<std::mutex> hold(lock_);
        askPermission = permissionRequested_;
        permissionRequested_ = false;
    }
    if (askPermission) {
        // Set before the answer is known, so that schedules made while it is awaited don't ask
        // again. A refusal sets it back to false, and the next schedule then asks once more.
        authorized = true;
        helperCreated_ = true;
        center.requestAuthorization([](bool granted) {
            // The service is looked up again when the answer arrives instead of being captured; if
            // no service of this type is installed by then, the answer is dropped.
            auto* current = dynamic_cast<IOSPluginNotificationServices*>(INotificationServices::instance());
            if (current == nullptr)
                return;
            if (granted) {
                std::lock_guard<std::mutex> hold(current->lock_);
                current->remoteRegistrationRequested_ = true;
            } else {
                current->authorized = false;
            }
        });
    }
    bool registerRemote = false;
    std::deque<CommandRecord> commands;
    {
        // Locked a second time after the permission step, so an answer given at once has its
        // remote registration started in this same tick. The swap empties the shared queue in one
        // move; commands queued while these are carried out wait for the next tick.
        std::lock_guard<std::mutex> hold(lock_);
        registerRemote = remoteRegistrationRequested_;
        remoteRegistrationRequested_ = false;
        commands.swap(commands_);
    }
    if (registerRemote) {
        center.registerForRemote([this](const std::string& token) { setDeviceToken(token); },
            [this](const std::string& reason) {
                logMessage(
                    "IOSPluginNotificationServices::processCommands - remote registration failed: %s", reason.c_str());
                onRegistrationFailed(reason);
            });
    }
    for (const CommandRecord& record : commands)
        carryOut(record);
    // Delivery comes last, so a cancel queued before this tick takes effect before anything due is
    // handed over. The centre reports whether the notification was opened, while the handler wants
    // whether the program was active, hence the negation.
    center.deliverDue(lifecycleState() == LIFECYCLE_ACTIVE,
        [this](const Data& userInfo, bool opened) { onNotificationArrived(userInfo, !opened); });
}

void IOSPluginNotificationServices::carryOut(const CommandRecord& record)
{
    HostNotificationCenter& center = HostNotificationCenter::instance();
    switch (record.command) {
    case SCHEDULE: {
        Data userInfo;
        // The identifier is also put in the user info, since the arrival callback is given only
        // that and the opened flag.
        userInfo.child(identifierKey).setText(record.identifier);
        center.add(record.identifier, static_cast<double>(record.delay), record.title, record.body, record.playSound,
            userInfo);
        break;
    }
    case CANCEL_ONE:
        center.remove(record.identifier);
        break;
    case CANCEL_ALL:
        center.removeAll();
        break;
    case REFRESH_BADGE:
        // Ends on the value it began with: a badge of 3 is set to 4, then 0, then 3. A badge of 0
        // is left untouched.
        if (const int badge = center.badge(); badge != 0) {
            center.setBadge(badge + 1);
            center.setBadge(0);
            center.setBadge(badge);
        }
        break;
    default:
        break;
    }
}

// Called directly, this marks a notification as received but leaves `openedFromNotification` as it
// was; only `onNotificationArrived` sets that as well.
void IOSPluginNotificationServices::handleNotification(const Data& userInfo)
{
    notificationReceived = true;
    setNotificationData(flattenNotification(userInfo));
}

void IOSPluginNotificationServices::onNotificationArrived(const Data& userInfo, bool programActive)
{
    // Must come first: the identifier read below and the plug-in told at the end both depend on
    // the data of this notification being stored already.
    handleNotification(userInfo);
    openedFromNotification = !programActive;
    if (const std::string identifier = getNotificationId(); !programActive && !identifier.empty())
        IAnalytics::instance().logEventWithParameters("Launched From Local Notification", "Key", identifier);
    if (OSPlugin* plugin = OSPlugin::instance(); plugin != nullptr)
        plugin->onNotificationReceived();
}
