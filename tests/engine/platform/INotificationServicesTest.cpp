/*
 * Checks how a notification's JSON payload is flattened into one level of named texts, and which
 * events the base service sends. The flattening cases run from a table through parse, flatten and
 * a map of the result's children, so a missing or surplus name fails as well as a wrong text. The
 * service test listens for any event and compares the types in order.
 */
#include "engine/platform/INotificationServices.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Only the direct children and their texts are kept; being a map, the result ignores the order of
// the children.
std::map<std::string, std::string> childrenOf(const Data& data)
{
    std::map<std::string, std::string> texts;
    for (const auto& [name, value] : data.children)
        texts[name] = value.text;
    return texts;
}

Data payload(const char* json)
{
    Data data;
    data.parseJson(json);
    return data;
}

TEST(FlattenNotificationTest, PayloadsBecomeFlatTrees)
{
    struct Case {
        const char* what;
        const char* json;
        std::map<std::string, std::string> expected;
    };
    // A payload with corvaneData yields that one entry. Others get a message, empty when there is
    // no alert; an alert dictionary fills the message but leaves no alert entry. Values are
    // written from aps, then appData, then the top level, so k goes from aps to app to top.
    // Fractions are cut towards zero (-2.9 gives -2), and a number too large for 64 bits stops at
    // the largest signed value.
    const Case cases[] = {
        { "a local notification keeps only its identifier", R"({"corvaneData":"daily","other":"x"})",
            { { "corvaneData", "daily" } } },
        { "a remote notification", R"({"aps":{"alert":"Raid!","badge":3},"appData":{"kind":"raid","level":7},"n":7})",
            { { "message", "Raid!" }, { "alert", "Raid!" }, { "badge", "3" }, { "kind", "raid" }, { "level", "7" },
                { "n", "7" } } },
        { "an alert dictionary gives its body", R"({"aps":{"alert":{"body":"Hello","title":"T"}}})",
            { { "message", "Hello" } } },
        { "numbers keep their whole part", R"({"a":2.9,"b":-2.9})",
            { { "message", "" }, { "a", "2" }, { "b", "-2" } } },
        { "huge numbers saturate", R"({"a":99999999999999999999999})",
            { { "message", "" }, { "a", "9223372036854775807" } } },
        { "no aps", R"({"x":"y"})", { { "message", "" }, { "x", "y" } } },
        { "later names overwrite earlier ones", R"({"aps":{"alert":"A","k":"aps"},"appData":{"k":"app"},"k":"top"})",
            { { "message", "A" }, { "alert", "A" }, { "k", "top" } } },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(childrenOf(flattenNotification(payload(entry.json))), entry.expected) << entry.what;
}

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    std::vector<int> types;
};

TEST(INotificationServicesTest, TheTokenAndRegistrationFailuresAreAnnounced)
{
    INotificationServices service;
    Listener listener;
    service.addAnyEventListener(Functor(&listener, &Listener::heard));
    service.setDeviceToken("0a1b2c");
    service.onRegistrationFailed("no network");
    // One event per call, in call order: 6728 for the token, 6729 for the failure. The failure
    // does not clear the token.
    EXPECT_EQ(listener.types, (std::vector<int> { 6728, 6729 }));
    EXPECT_EQ(service.getDeviceToken(), "0a1b2c");
    EXPECT_FALSE(service.supportsLocalNotifications());
    EXPECT_EQ(service.getNotificationId(), "");
}

} // namespace
