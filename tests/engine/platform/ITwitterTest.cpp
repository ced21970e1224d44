/*
 * Checks the web address built for a tweet and what the base implementation does with it. The
 * fixture replaces the networking address opener with one that records, so a tweet opens no
 * browser and the test can compare the addresses. The intent host is shared state that the fixture
 * clears, and without it no address is built.
 */
#include "engine/platform/ITwitter.h"

#include "engine/online/INetworking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ITwitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ITwitter::resetForTests();
        INetworking::instance().resetForTests();
        // The opener captures the fixture, so TearDown has to reset the networking object before
        // the fixture is destroyed.
        INetworking::instance().setAddressOpener([this](const std::string& address) { opened.push_back(address); });
    }
    void TearDown() override
    {
        INetworking::instance().resetForTests();
        ITwitter::resetForTests();
    }

    std::vector<std::string> opened;
};

TEST_F(ITwitterTest, TheIntentValueIsTheTextAndTheLinkEncodedAsAQueryValue)
{
    ITwitter::setIntentHost("share.example");
    struct Case {
        const char* text;
        const char* link;
        const char* address;
    };
    // Text and link are joined with a colon and a space before encoding, hence %3A%20; without a
    // link no separator is added. A space becomes %20, which keeps it apart from a real plus, %2B.
    // Text outside ASCII is encoded byte by byte, so the two UTF-8 bytes of the accented letter
    // give %C3%A9.
    const Case cases[] = {
        { "Hello", "", "https://share.example/intent/tweet?text=Hello" },
        { "My base", "https://x.example/b?id=7&k=1",
            "https://share.example/intent/tweet?text=My%20base%3A%20https%3A%2F%2Fx.example%2Fb%3Fid%3D7%26k%3D1" },
        { "a+b #1 = c&d", "", "https://share.example/intent/tweet?text=a%2Bb%20%231%20%3D%20c%26d" },
        { "caf\xC3\xA9", "", "https://share.example/intent/tweet?text=caf%C3%A9" },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ITwitter::webIntentAddress(entry.text, entry.link), entry.address) << entry.text;
}

TEST_F(ITwitterTest, TheBaseTweetOpensTheIntentAndAnswersTrue)
{
    ITwitter::setIntentHost("share.example");
    // canSendTweet answers false here, yet tweet still succeeds, because it goes through the web
    // address.
    EXPECT_FALSE(ITwitter::instance()->canSendTweet());
    EXPECT_TRUE(ITwitter::instance()->tweet("Hi", "", ""));
    EXPECT_EQ(opened, (std::vector<std::string> { "https://share.example/intent/tweet?text=Hi" }));
}

TEST_F(ITwitterTest, WithoutAHostTheTweetIsOnlyLogged)
{
    testing::internal::CaptureStdout();
    // The answer is true even though nothing was opened, so callers can't tell the two apart by
    // it.
    EXPECT_TRUE(ITwitter::instance()->tweet("Hi & bye", "", ""));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(out.find("no share host is set"), std::string::npos);
    EXPECT_EQ(ITwitter::webIntentAddress("Hi", ""), "");
}

} // namespace
