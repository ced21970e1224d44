/*
 * Hands each named event to one process-wide logger, after dropping parameters with an empty key.
 */
#include "engine/platform/AnalyticsSeam.h"

#include <mutex>

namespace {

struct Installed {
    std::mutex lock;
    AnalyticsSeam::Logger logger;
};

Installed& installed()
{
    static Installed seam;
    return seam;
}

} // namespace

void AnalyticsSeam::setLogger(Logger logger)
{
    std::lock_guard<std::mutex> hold(installed().lock);
    installed().logger = std::move(logger);
}

void AnalyticsSeam::logEvent(const std::string& name, const Parameters& parameters)
{
    Logger logger;
    {
        // The logger is copied under the lock and called after its release, so a logger that
        // itself calls setLogger or logEvent does not deadlock.
        std::lock_guard<std::mutex> hold(installed().lock);
        logger = installed().logger;
    }
    if (!logger)
        return;
    Parameters kept;
    for (const auto& parameter : parameters) {
        if (!parameter.first.empty())
            kept.push_back(parameter);
    }
    logger(name, kept);
}
