// AppController: the application delegate: turns the lifecycle notices into the engine's
// lifecycle state and platform-layer calls, and owns the platform plug-in and its view.
#pragma once

#include "engine/platform/ios/IOSPlugin.h"
#include "engine/platform/ios/ViewController.h"
#include "engine/resources/Data.h"

#include <memory>
#include <string>

// Every callback runs on the main thread. Calls on the plug-in are skipped while it does
// not exist; the state changes all the same.
class AppController {
public:
    explicit AppController(HostLaunchSettings settings);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Launch: the remote notification of the launch options (when there is one), the badge,
    // the device object, the window and its root view controller; returns true.
    bool didFinishLaunching(const Data* remoteNotification = nullptr);
    // The window shows its root view controller (launching first when that did not happen).
    void viewDidAppear();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Quits (returns after the application was destroyed), sends GlobalEvent::threadWorkEnded, releases
    // the plug-in and its view.
    void applicationWillTerminate();
    // The platform's token description; every "<", ">" and blank is removed.
    void didRegisterForRemoteNotifications(const std::string& tokenDescription);
    void didFailToRegisterForRemoteNotifications(const std::string& errorDescription);
    void didReceiveRemoteNotification(const Data& payload);
    void didReceiveLocalNotification(const Data& userInfo);
    // The platform's orientation mask: all four orientations on a tablet, else all but the
    // upside-down portrait.
    int supportedInterfaceOrientationsForWindow() const;

    // Platform orientation masks.
    static constexpr int ORIENTATION_MASK_ALL = 30;
    static constexpr int ORIENTATION_MASK_ALL_BUT_UPSIDE_DOWN = 26;

    IOSPlugin* plugin() const { return viewController_ != nullptr ? viewController_->plugin() : nullptr; }
    ViewController* viewController() const { return viewController_.get(); }

private:
    void launchNotificationStep();
    void notificationArrived(const Data& userInfo);

    HostLaunchSettings settings_;
    std::unique_ptr<ViewController> viewController_;
};
