// AppController: the application delegate: turns the lifecycle notices into the engine's
// lifecycle state and platform-layer calls, and owns the platform plug-in and its view.
#pragma once

#include "engine/platform/ios/IOSPlugin.h"
#include "engine/platform/ios/ViewController.h"

#include <memory>

// Every callback runs on the main thread. Calls on the plug-in are skipped while it does
// not exist; the state changes all the same.
class AppController {
public:
    explicit AppController(HostLaunchSettings settings);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Launch: the device object, the window and its root view controller; returns true.
    bool didFinishLaunching();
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
    void didReceiveNotification();

    IOSPlugin* plugin() const { return viewController_ != nullptr ? viewController_->plugin() : nullptr; }
    ViewController* viewController() const { return viewController_.get(); }

private:
    HostLaunchSettings settings_;
    std::unique_ptr<ViewController> viewController_;
};
