#include "engine/platform/host/HostUrlOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(HostUrlOpenerTest, OnlyPlainSecureAddressesAreHandedOn)
{
    struct Case {
        const char* address;
        bool acceptable;
    };
    const Case cases[] = {
        { "https://share.example/intent/tweet?text=a%20b", true },
        { "http://share.example/", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "https://a b", false },
        { "https://a\nb", false },
        { "-https://a", false },
        { "javascript:alert(1)", false },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(HostUrlOpener::isAcceptable(entry.address), entry.acceptable) << entry.address;
}

TEST(HostUrlOpenerTest, WithoutADesktopNothingIsStarted)
{
    HostUrlOpener::setDesktopAvailable(false);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(HostUrlOpener::open("https://share.example/"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no desktop"), std::string::npos);
}

} // namespace
