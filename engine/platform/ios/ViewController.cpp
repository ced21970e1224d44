/*
 * Owns the plug-in from the first appearance until releasePlugin, and counts what is shown above
 * the game view through one pair of increment and decrement methods.
 */
#include "engine/platform/ios/ViewController.h"

#include "engine/platform/ios/IOSPluginDevice.h"

ViewController::ViewController(HostLaunchSettings settings)
    : settings_(std::move(settings))
{
}

ViewController::~ViewController()
{
    releasePlugin();
}

void ViewController::loadView()
{
    viewCount_ = 0;
    createDevice(settings_.dataDir);
}

void ViewController::viewDidAppear()
{
    // A plug-in registered elsewhere also blocks creation, so repeated appearances change nothing.
    if (plugin_ != nullptr || OSPlugin::instance() != nullptr)
        return;
    plugin_ = std::make_unique<IOSPlugin>(settings_);
    plugin_->viewCreationEnabled = true;
}

void ViewController::addSubview()
{
    incrementViewCount();
}

void ViewController::removeSubview()
{
    decrementViewCount();
}

void ViewController::presentViewController()
{
    incrementViewCount();
}

void ViewController::dismissViewController()
{
    decrementViewCount();
}

void ViewController::incrementViewCount()
{
    ++viewCount_;
    updateInteractive();
}

void ViewController::decrementViewCount()
{
    --viewCount_;
    updateInteractive();
}

void ViewController::updateInteractive()
{
    // An unmatched removal goes from 0 to -1 and back to 0, so the next addition still gives 1.
    if (viewCount_ < 0)
        viewCount_ = 0;
    interactive_ = true;
}

void ViewController::releasePlugin()
{
    // Makes a second call harmless, such as the destructor's after an explicit release.
    if (plugin_ == nullptr)
        return;
    plugin_->quit();
    plugin_.reset();
}
