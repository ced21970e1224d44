#include "engine/platform/ios/AppController.h"

#include "engine/core/GlobalEvents.h"
#include "engine/online/IAds.h"
#include "engine/platform/ios/IOSPluginDevice.h"
#include "engine/sound/ISoundEngine.h"

AppController::AppController(HostLaunchSettings settings)
    : settings_(std::move(settings))
{
}

AppController::~AppController()
{
    if (viewController_ != nullptr)
        applicationWillTerminate();
}

bool AppController::didFinishLaunching()
{
    IAds::instance().setLaunchState(true);
    createDevice(settings_.dataDir);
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
}

void AppController::applicationWillEnterForeground()
{
    IAds::instance().setLaunchState(false);
    setLifecycleState(LIFECYCLE_BACKGROUND);
    if (plugin() != nullptr)
        plugin()->resume();
}

void AppController::applicationWillTerminate()
{
    setLifecycleState(LIFECYCLE_BACKGROUND);
    if (plugin() != nullptr)
        plugin()->quit();
    GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    // The game view, the plug-in and the view controller go.
    viewController_.reset();
}

void AppController::didReceiveNotification()
{
    if (plugin() != nullptr)
        plugin()->onNotificationReceived();
}
