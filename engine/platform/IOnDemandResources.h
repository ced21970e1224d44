// IOnDemandResources: the on-demand resource service: requests for resources downloaded on
// demand, and the answers delivered as events on the game thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"

#include <deque>
#include <memory>
#include <string>

// Answers are posted from any thread and dispatched through this dispatcher on the game
// thread, at most `DELIVERIES_PER_UPDATE` in an update that sends GlobalEvent::updateEvent. The base
// request does nothing.
class IOnDemandResources : public EventDispatcher {
public:
    static constexpr int DELIVERIES_PER_UPDATE = 32;

    IOnDemandResources();
    ~IOnDemandResources() override;

    virtual void request(const std::string& what) { (void)what; }

    // The service owns the event from now on. Any thread.
    void post(std::unique_ptr<Event> event);
    // Game thread (GlobalEvent::updateEvent).
    void deliver();
    int pendingCount();

    static IOnDemandResources& getDefault();
    static IOnDemandResources* instance();
    static void setInstance(std::unique_ptr<IOnDemandResources> service);
    static void resetInstance();

private:
    Mutex lock_;
    std::deque<std::unique_ptr<Event>> pending_;
};
