/*
 * Passes the system's lifecycle and notification callbacks on to the engine's services and to the
 * plug-in, which it reaches through the view controller it owns. Launch builds the view controller
 * and termination releases it, so its presence marks a launched program. The lifecycle state set
 * by the callbacks later tells whether a notification opened the program or came while it was
 * active.
 */
#include "engine/platform/ios/AppController.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/online/IAds.h"
#include "engine/online/IAnalytics.h"
#include "engine/platform/ICloud.h"
#include "engine/platform/INotificationServices.h"
#include "engine/platform/ios/IOSPluginDevice.h"

AppController::AppController(HostLaunchSettings settings)
    : settings_(std::move(settings))
{
}

AppController::~AppController()
{
    // applicationWillTerminate clears the pointer, so a program already ended is not quit a second
    // time here.
    if (viewController_ != nullptr)
        applicationWillTerminate();
}

bool AppController::didFinishLaunching(const Data* remoteNotification)
{
    IAds::instance().setLaunchState(true);
    if (remoteNotification != nullptr) {
        INotificationServices::instance()->handleNotification(*remoteNotification);
        // Runs after handleNotification, because it reads the data back from the notification
        // service.
        launchNotificationStep();
    }
    INotificationServices::instance()->refreshBadge();
    createDevice(settings_.dataDir);
    // A second launch call repeats the steps above but keeps the existing view.
    if (viewController_ == nullptr) {
        viewController_ = std::make_unique<ViewController>(settings_);
        viewController_->loadView();
    }
    return true;
}

void AppController::viewDidAppear()
{
    if (viewController_ == nullptr)
        didFinishLaunching();
    viewController_->viewDidAppear();
}

void AppController::applicationDidBecomeActive()
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    if (ISoundEngine::instance().pauseCounter() > 0)
        ISoundEngine::instance().restoreContext();
    if (plugin() != nullptr) {
        plugin()->onDidBecomeActive();
        plugin()->resume();
    }
}

void AppController::applicationWillResignActive()
{
    setLifecycleState(LIFECYCLE_INACTIVE);
    if (plugin() != nullptr) {
        plugin()->onWillResignActive();
        plugin()->pause();
    }
}

void AppController::applicationDidResignActive()
{
    setLifecycleState(LIFECYCLE_INACTIVE);
}

void AppController::applicationDidEnterBackground()
{
    setLifecycleState(LIFECYCLE_BACKGROUND);
    INotificationServices::instance()->refreshBadge();
}

void AppController::applicationWillEnterForeground()
{
    ICloud* cloud = ICloud::instance();
    if (cloud->isAutoDownload() && !cloud->periodicCheck)
        cloud->promptForTransfer();
    IAds::instance().setLaunchState(false);
    INotificationServices* notifications = INotificationServices::instance();
    notifications->refreshBadge();
    if (notifications->isAuthorized())
        notifications->requestPermission();
    // Still background: in this class only applicationDidBecomeActive makes the state active, so a
    // notification arriving in between counts as having opened the program. The plug-in is resumed
    // here already and once more on activation.
    setLifecycleState(LIFECYCLE_BACKGROUND);
    if (plugin() != nullptr)
        plugin()->resume();
}

void AppController::applicationWillTerminate()
{
    setLifecycleState(LIFECYCLE_BACKGROUND);
    // The plug-in is reached through the view controller, so it must quit before the reset below;
    // a later call finds no plug-in and skips this.
    if (plugin() != nullptr)
        plugin()->quit();
    GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    // The game view, the plug-in and the view controller go.
    viewController_.reset();
}

void AppController::launchNotificationStep()
{
    const Data data = INotificationServices::instance()->getNotificationData();
    if (const std::string* identifier = data.findChildText(INotificationServices::identifierKey); identifier != nullptr)
        IAnalytics::instance().logEventWithParameters("Launched From Local Notification", "Key", *identifier);
}

void AppController::didRegisterForRemoteNotifications(const std::string& tokenDescription)
{
    std::string token;
    token.reserve(tokenDescription.size());
    for (const char c : tokenDescription) {
        // "<ab12 cd34>" becomes "ab12cd34".
        if (c != '<' && c != '>' && c != ' ')
            token += c;
    }
    INotificationServices::instance()->setDeviceToken(token);
}

void AppController::didFailToRegisterForRemoteNotifications(const std::string& errorDescription)
{
    INotificationServices::instance()->onRegistrationFailed(errorDescription);
}

void AppController::notificationArrived(const Data& userInfo)
{
    INotificationServices* notifications = INotificationServices::instance();
    notifications->handleNotification(userInfo);
    // Set after the handling, so this value stands, and before the plug-in is told, so that the
    // plug-in can already read it.
    notifications->openedFromNotification = lifecycleState() != LIFECYCLE_ACTIVE;
    if (plugin() != nullptr)
        plugin()->onNotificationReceived();
}

void AppController::didReceiveRemoteNotification(const Data& payload)
{
    notificationArrived(payload);
}

void AppController::didReceiveLocalNotification(const Data& userInfo)
{
    notificationArrived(userInfo);
    // notificationArrived has just set the flag; a notification that came while active is not
    // logged as a launch.
    if (INotificationServices::instance()->openedFromNotification)
        launchNotificationStep();
}

int AppController::supportedInterfaceOrientationsForWindow() const
{
    // The bits are 2 for portrait, 4 for upside-down, 8 and 16 for landscape: 30 has all four, 26
    // is 30 - 4.
    return Device::isTablet() ? ORIENTATION_MASK_ALL : ORIENTATION_MASK_ALL_BUT_UPSIDE_DOWN;
}
