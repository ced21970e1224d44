#include "engine/platform/host/HostStopRequest.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class HostStopRequestTest : public ::testing::Test {
protected:
    void SetUp() override { HostStopRequest::resetForTests(); }
    void TearDown() override { HostStopRequest::resetForTests(); }
};

TEST_F(HostStopRequestTest, AStopSignalIsRecordedAndTheProcessGoesOn)
{
    for (const int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signalNumber);
        HostStopRequest::resetForTests();
        HostStopRequest::installSignalHandlers();
        EXPECT_EQ(HostStopRequest::requestedSignal(), 0);
        std::raise(signalNumber);
        EXPECT_EQ(HostStopRequest::requestedSignal(), signalNumber);
    }
}

TEST_F(HostStopRequestTest, ASignalTheProgramWasStartedWithIgnoredStaysIgnored)
{
    std::signal(SIGINT, SIG_IGN);
    HostStopRequest::installSignalHandlers();
    struct sigaction current { };
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    std::raise(SIGINT);
    EXPECT_EQ(HostStopRequest::requestedSignal(), 0);
}

} // namespace
