// ITwitter: the sharing interface: shares a text, optionally with an image and a link, on the
// outside social service, through its composer or its web share intent.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The web share intent is "https://" + the intent host + "/intent/tweet?text=" + the value,
// the value being the text (": " and the link after it when there is one) percent-encoded as
// a query value, so that "&", "#", "=" and "+" in it stay part of it. The host is a setting,
// empty by default: then the address is only logged. The address goes to the networking
// interface's browser opener.
class ITwitter : public EventDispatcher {
public:
    ITwitter();
    ~ITwitter() override;

    virtual bool canSendTweet() { return false; }
    virtual bool tweet(const std::string& text, const std::string& imageName, const std::string& link);

    // The address of the web share intent, or the empty text without a host.
    static std::string webIntentAddress(std::string_view text, std::string_view link);
    static std::string percentEncodeQueryValue(std::string_view value);
    static void setIntentHost(std::string host);
    static std::string intentHost();

    static ITwitter& getDefault();
    static ITwitter* instance();
    static void setInstance(std::unique_ptr<ITwitter> service);
    static void resetInstance();
    // Calls `use` with the current service while no installation can replace it.
    static void withCurrent(const std::function<void(ITwitter&)>& use);
    // No host, the default current. For tests.
    static void resetForTests();

protected:
    static void openWebIntent(std::string_view text, std::string_view link);
};
