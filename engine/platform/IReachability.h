// IReachability: the network reachability service: whether the network can be reached, and
// whether through a local (wireless) network rather than a cellular one.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <memory>

// The base answers false to both questions.
class IReachability : public EventDispatcher {
public:
    IReachability();
    ~IReachability() override;

    virtual bool isReachable() { return false; }
    virtual bool isReachableViaWiFi() { return false; }

    static IReachability& getDefault();
    static IReachability* instance();
    static void setInstance(std::unique_ptr<IReachability> service);
    static void resetInstance();
};
