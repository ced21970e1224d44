/*
 * Passes the container's answers on to the current cloud object, with an atomic flag that lets one
 * container look-up run at a time.
 */
#include "engine/platform/ios/iCloudHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/host/HostCloudContainer.h"
#include "engine/platform/ios/IOSPluginCloud.h"

#include <utility>

void iCloudHelper::initialize()
{
    // Tests and sets the flag in one step, so of two simultaneous callers only one asks.
    if (busy_.exchange(true))
        return;
    // The pending callback doesn't keep the helper alive.
    std::weak_ptr<iCloudHelper> weak = weak_from_this();
    HostCloudContainer::instance().lookUpContainer([weak](bool found) {
        if (const std::shared_ptr<iCloudHelper> self = weak.lock(); self != nullptr)
            self->initializeInBackground(found);
    });
}

void iCloudHelper::initializeInBackground(bool found)
{
    IOSPluginCloud::withCurrentPlugin([found](IOSPluginCloud& cloud) { cloud.initWithUrl(found); });
    // Cleared after the answer is handed over; from here initialize can ask again.
    busy_ = false;
}

void iCloudHelper::queryDidFinishGathering(std::vector<std::string> paths)
{
    // The callback uses the local paths by reference, and stores the results before loading.
    IOSPluginCloud::withCurrentPlugin([&paths](IOSPluginCloud& cloud) {
        cloud.setQueryResults(std::move(paths));
        cloud.loadDataFromCloud();
    });
}

void iCloudHelper::ubiquitousKeyValueStoreDidChange(int reason, const std::vector<std::string>& keys)
{
    if (reason != HostCloudContainer::KEY_VALUE_SERVER_CHANGE)
        return;
    for (const std::string& key : keys)
        appendLog("IOSPluginCloud::ubiquitousKeyValueStoreDidChange - Value for '%s' updated", key.c_str());
}

void iCloudHelper::stopObserving()
{
    HostCloudContainer::instance().stopObservingKeyValueChanges();
}
