// IAnalytics: the analytics service's interface: named events with up to six key/value pairs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

// The base interface records nothing (it is the instance of a platform without analytics);
// the platform installs its own.
class IAnalytics {
public:
    static constexpr std::size_t maxParameters = 6;
    // Six (key, value) pairs; a pair with an empty key carries nothing.
    using Parameters = std::array<std::pair<std::string, std::string>, maxParameters>;

    IAnalytics() = default;
    virtual ~IAnalytics() = default;
    IAnalytics(const IAnalytics&) = delete;
    IAnalytics& operator=(const IAnalytics&) = delete;

    static IAnalytics& instance();
    // Installs a service (not owned); null puts the base back.
    static void setInstance(IAnalytics* analytics);

    virtual void logEvent(std::string_view name) { (void)name; }
    virtual void logEventWithParameters(std::string_view name, const Parameters& parameters)
    {
        (void)name;
        (void)parameters;
    }
    // The same with the pairs written out; missing pairs are empty.
    void logEventWithParameters(std::string_view name, std::string_view key1, std::string_view value1,
        std::string_view key2 = {}, std::string_view value2 = {}, std::string_view key3 = {},
        std::string_view value3 = {}, std::string_view key4 = {}, std::string_view value4 = {},
        std::string_view key5 = {}, std::string_view value5 = {}, std::string_view key6 = {},
        std::string_view value6 = {});
};
