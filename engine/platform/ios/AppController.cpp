#include "engine/platform/ios/AppController.h"

#include "engine/core/GlobalEvents.h"
#include "engine/platform/ios/IOSPluginDevice.h"

AppController::AppController(HostLaunchSettings settings) : settings_(std::move(settings)) {}

AppController::~AppController()
{
    if (plugin_ != nullptr)
        applicationWillTerminate();
}

bool AppController::didFinishLaunching()
{
    createDevice(settings_.dataDir);
    // The window shows the view controller, whose first appearance makes the plug-in.
    return true;
}

void AppController::viewDidAppear()
{
    if (plugin_ != nullptr)
        return;
    plugin_ = std::make_unique<IOSPlugin>(settings_);
    plugin_->viewCreationEnabled = true;
}

void AppController::applicationDidBecomeActive()
{
    lifecycleState = 0;
    if (plugin_ != nullptr) {
        plugin_->onDidBecomeActive();
        plugin_->resume();
    }
}

void AppController::applicationWillResignActive()
{
    lifecycleState = 1;
    if (plugin_ != nullptr) {
        plugin_->onWillResignActive();
        plugin_->pause();
    }
}

void AppController::applicationDidResignActive()
{
    lifecycleState = 1;
}

void AppController::applicationDidEnterBackground()
{
    lifecycleState = 2;
}

void AppController::applicationWillEnterForeground()
{
    lifecycleState = 2;
    if (plugin_ != nullptr)
        plugin_->resume();
}

void AppController::applicationWillTerminate()
{
    lifecycleState = 2;
    if (plugin_ != nullptr)
        plugin_->quit();
    GlobalEvents::dispatch(41);
    plugin_.reset();
}

void AppController::didReceiveNotification()
{
    if (plugin_ != nullptr)
        plugin_->onNotificationReceived();
}
