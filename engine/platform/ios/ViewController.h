// ViewController: the root view controller: creates the platform plug-in when it first
// appears and counts the views and controllers shown above the game view.
#pragma once

#include "engine/platform/ios/IOSPlugin.h"

#include <memory>

// Main thread. While `viewCount` is above 0 something covers the game (a sheet, a
// platform view); the count never stays below 0.
class ViewController {
public:
    explicit ViewController(HostLaunchSettings settings);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // No game view yet, count 0, the device object created when missing.
    void loadView();
    // The first appearance without a game view or plug-in constructs the plug-in (which
    // starts the engine threads) and enables view creation.
    void viewDidAppear();
    void addSubview();
    void removeSubview();
    void presentViewController();
    void dismissViewController();
    void incrementViewCount();
    void decrementViewCount();
    void updateInteractive();
    int getViewCount() const { return viewCount_; }
    bool isInteractive() const { return interactive_; }
    bool shouldAutorotate() const { return true; }
    bool prefersStatusBarHidden() const { return true; }

    IOSPlugin* plugin() const { return plugin_.get(); }
    // Quits the plug-in (synchronous) and releases it with its view.
    void releasePlugin();

private:
    HostLaunchSettings settings_;
    std::unique_ptr<IOSPlugin> plugin_;
    int viewCount_ = 0;
    bool interactive_ = true;
};
