// AnalyticsSeam: where the platform layer logs its named analytics events until the
// analytics service of the online layer is wired in.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Without a logger the events go nowhere (as with the analytics interface's empty base).
class AnalyticsSeam {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    using Logger = std::function<void(const std::string& name, const Parameters& parameters)>;

    static void setLogger(Logger logger);
    // A parameter with an empty key carries nothing.
    static void logEvent(const std::string& name, const Parameters& parameters = {});
};
