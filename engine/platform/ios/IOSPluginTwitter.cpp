/*
 * Holds at most one tweet for the main thread's composer, or opens the web intent at once when the
 * device can't send tweets. `tweet` fills the three pending strings and `presentComposer` empties
 * them on a main-thread tick, both under `lock_`. The service is installed at boot and removed at
 * application teardown.
 */
#include "engine/platform/ios/IOSPluginTwitter.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"

#include <memory>

namespace {

void install(Event* event)
{
    (void)event;
    ITwitter::setInstance(std::make_unique<IOSPluginTwitter>());
}

void remove(Event* event)
{
    (void)event;
    ITwitter::resetInstance();
}

// The tick reaches the service through a plain function (it is made on the game thread).
void presentCurrent(Event* event)
{
    (void)event;
    ITwitter::withCurrent([](ITwitter& service) {
        if (auto* platform = dynamic_cast<IOSPluginTwitter*>(&service); platform != nullptr)
            platform->presentComposer();
    });
}

} // namespace

INITIALIZER(IOSPluginTwitter,
    {
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&presentCurrent));
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&remove));
    },
    {});

IOSPluginTwitter::IOSPluginTwitter()
{
    className = "IOSPluginTwitter";
}

IOSPluginTwitter::~IOSPluginTwitter() = default;

bool IOSPluginTwitter::tweet(const std::string& text, const std::string& imageName, const std::string& link)
{
    // Held for the whole call, the web intent included, so nothing called from here may come back
    // into `tweet`, `hasPending` or `presentComposer`.
    std::lock_guard<std::mutex> hold(lock_);
    if (canSendTweet()) {
        // There is one slot, not a queue: a second tweet before the next tick replaces the first.
        pendingText_ = text;
        pendingImage_ = imageName;
        pendingLink_ = link;
        return true;
    }
    // Drops any tweet still waiting, so it can't be presented after this one went to the web. The
    // intent gets the text and the link but not the image.
    pendingText_.clear();
    pendingImage_.clear();
    pendingLink_.clear();
    openWebIntent(text, link);
    return true;
}

bool IOSPluginTwitter::hasPending()
{
    std::lock_guard<std::mutex> hold(lock_);
    // There is no separate flag: one non-empty string makes a tweet pending, so a tweet with all
    // three empty is never presented.
    return !pendingText_.empty() || !pendingImage_.empty() || !pendingLink_.empty();
}

void IOSPluginTwitter::presentComposer()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (pendingText_.empty() && pendingImage_.empty() && pendingLink_.empty())
        return;
    // Only a device with a composer queues tweets; this host shows none.
    logMessage("IOSPluginTwitter::presentComposer - no composer to show \"%s\"", pendingText_.c_str());
    // Emptied so that the next tick does not take the same tweet again.
    pendingText_.clear();
    pendingImage_.clear();
    pendingLink_.clear();
}
