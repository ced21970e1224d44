// IOSPluginTwitter: the platform's sharing service: the tweet composer when the device has
// one (this host has none), otherwise the web share intent.
#pragma once

#include "engine/platform/ITwitter.h"

#include <mutex>
#include <string>

class IOSPluginTwitter : public ITwitter {
public:
    IOSPluginTwitter();
    ~IOSPluginTwitter() override;

    // No composer on this host.
    bool canSendTweet() override { return false; }
    // Any thread: pending for the composer when there is one, else the web share intent.
    bool tweet(const std::string& text, const std::string& imageName, const std::string& link) override;
    // Main thread: shows a pending tweet in the composer.
    virtual void presentComposer();

    bool hasPending();

private:
    std::mutex lock_;
    std::string pendingText_;
    std::string pendingImage_;
    std::string pendingLink_;
};
