/*
 * Checks that answers posted to the service wait in a queue, and that the update event hands them
 * to listeners in batches of at most 32. A post may come from another thread, but nothing is
 * delivered until an update event or a direct call to deliver.
 */
#include "engine/platform/IOnDemandResources.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    std::vector<int> types;
};

class IOnDemandResourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        IOnDemandResources::resetInstance();
    }
    void TearDown() override
    {
        IOnDemandResources::resetInstance();
        // The default service outlives the test while its listener is a local of the test body, so
        // the registration must not remain.
        IOnDemandResources::getDefault().removeAllEventListeners();
        resetPlatformForTests();
    }
};

TEST_F(IOnDemandResourcesTest, FortyAnswersArriveAsThirtyTwoThenEightInPostingOrder)
{
    IOnDemandResources* service = IOnDemandResources::instance();
    Listener listener;
    service->addAnyEventListener(Functor(&listener, &Listener::heard));
    // The types run from 100 to 139. The first update delivers 100 to 131, the second 132 to 139,
    // and the third finds the queue empty.
    for (int i = 0; i < 40; ++i)
        service->post(std::make_unique<Event>(100 + i, nullptr));
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    ASSERT_EQ(listener.types.size(), 32u);
    EXPECT_EQ(listener.types.front(), 100);
    EXPECT_EQ(listener.types.back(), 131);
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    ASSERT_EQ(listener.types.size(), 40u);
    EXPECT_EQ(listener.types.back(), 139);
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(listener.types.size(), 40u);
}

TEST_F(IOnDemandResourcesTest, AnswersPostedFromAnotherThreadWaitForTheGameThread)
{
    IOnDemandResources* service = IOnDemandResources::instance();
    std::thread poster([service] { service->post(std::make_unique<Event>(7, nullptr)); });
    // Joining first guarantees that the post has finished before the count is read.
    poster.join();
    EXPECT_EQ(service->pendingCount(), 1);
    service->deliver();
    EXPECT_EQ(service->pendingCount(), 0);
}

} // namespace
