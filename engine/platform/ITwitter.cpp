/*
 * Shares a text by building a web address and handing it to the networking interface's browser
 * opener. tweet() calls openWebIntent(), which gets the address from webIntentAddress(); an empty
 * address means no host is set, and the text is logged instead. The host is process-wide and
 * guarded by its own mutex, apart from the slot that holds the service, so replacing the service
 * leaves the host as it was.
 */
#include "engine/platform/ITwitter.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceSlot.h"
#include "engine/online/INetworking.h"
#include "engine/online/WebForm.h"

#include <mutex>

namespace {

constexpr const char* intentPath = "/intent/tweet?text=";
constexpr const char* secureScheme = "https://";
constexpr const char* linkSeparator = ": ";

struct Settings {
    std::mutex lock;
    std::string host;
};

Settings& settings()
{
    static Settings shared;
    return shared;
}

ServiceSlot<ITwitter>& slot()
{
    static ServiceSlot<ITwitter> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    ITwitter::getDefault();
}

} // namespace

INITIALIZER(
    ITwitter, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

ITwitter::ITwitter()
{
    className = "ITwitter";
}

ITwitter::~ITwitter() = default;

bool ITwitter::tweet(const std::string& text, const std::string& imageName, const std::string& link)
{
    (void)imageName;
    openWebIntent(text, link);
    return true;
}

std::string ITwitter::percentEncodeQueryValue(std::string_view value)
{
    return webform::escapeComponent(value);
}

std::string ITwitter::webIntentAddress(std::string_view text, std::string_view link)
{
    // One copy of the host serves both the test and the address, so a setIntentHost() on another
    // thread cannot change it in between.
    const std::string host = intentHost();
    if (host.empty())
        return {};
    // Text and link are joined before encoding, so the separator and the link are encoded as part
    // of the same query value. Text "Hi" with link "x" encodes "Hi: x"; without a link there is no
    // separator.
    std::string value(text);
    if (!link.empty()) {
        value += linkSeparator;
        value += link;
    }
    return secureScheme + host + intentPath + percentEncodeQueryValue(value);
}

void ITwitter::openWebIntent(std::string_view text, std::string_view link)
{
    const std::string address = webIntentAddress(text, link);
    if (address.empty()) {
        // The encoded text is full of percent signs, so it goes in as an argument and must not
        // become the format string.
        logMessage("ITwitter::tweet - no share host is set; not shared: %s",
            percentEncodeQueryValue(std::string(text) + (link.empty() ? "" : linkSeparator + std::string(link)))
                .c_str());
        return;
    }
    INetworking::instance().openURL(address);
}

void ITwitter::setIntentHost(std::string host)
{
    std::lock_guard<std::mutex> hold(settings().lock);
    settings().host = std::move(host);
}

std::string ITwitter::intentHost()
{
    std::lock_guard<std::mutex> hold(settings().lock);
    // Returns a copy made under the lock; a reference would let callers read the host while it is
    // being replaced.
    return settings().host;
}

ITwitter& ITwitter::getDefault()
{
    return slot().getDefault();
}

ITwitter* ITwitter::instance()
{
    return slot().current();
}

void ITwitter::setInstance(std::unique_ptr<ITwitter> service)
{
    slot().install(std::move(service));
}

void ITwitter::resetInstance()
{
    slot().reset();
}

void ITwitter::withCurrent(const std::function<void(ITwitter&)>& use)
{
    slot().withCurrent(use);
}

void ITwitter::resetForTests()
{
    // Both steps are needed, because resetting the slot does not touch the host setting.
    resetInstance();
    setIntentHost({});
}
