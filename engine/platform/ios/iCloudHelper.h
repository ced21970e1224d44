// iCloudHelper: the cloud plug-in's notifier: asks whether a ubiquity container exists and
// hears the end of the document query and the key-value store's change notices.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Answers reach the current cloud object on the main thread (the container's deliveries);
// one that comes after the helper is gone does nothing.
class iCloudHelper : public std::enable_shared_from_this<iCloudHelper> {
public:
    // Asks for the container unless a question is under way.
    void initialize();
    // The look-up's answer, on the main thread.
    void initializeInBackground(bool found);
    // The query's end: hands the paths to the current cloud object, which loads.
    void queryDidFinishGathering(std::vector<std::string> paths);
    // Logs the changed keys of a server change; other reasons log nothing.
    void ubiquitousKeyValueStoreDidChange(int reason, const std::vector<std::string>& keys);
    // Stops hearing the key-value notices.
    void stopObserving();

    bool isBusy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; }

private:
    std::atomic<bool> busy_ { false };
};
