/*
 * Checks that redeem codes held in a local table are answered on the spot, with a reply and an
 * event. A test fills the table, calls the check and reads the return value, the reply data and
 * the events caught by a listening dispatcher. Limited codes also keep a stored use count.
 */
#include "engine/platform/LocalRedeemCodes.h"

#include "PlatformTestSupport.h"
#include "engine/text/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Listens to itself, so events sent through it are recorded in order. The functor holds this
// object's address, so the object must not be copied or moved.
class Networking : public EventDispatcher {
public:
    Networking() { addAnyEventListener(Functor(this, &Networking::heard)); }
    void heard(Event* event)
    {
        types.push_back(event->type);
        senders.push_back(event->data);
    }
    std::vector<int> types;
    std::vector<void*> senders;
};

class LocalRedeemCodesTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        LocalRedeemCodes::resetForTests();
        Text::initialize(std::make_unique<Text>());
        Text::registerBuiltInStrings();
    }
    void TearDown() override
    {
        LocalRedeemCodes::resetForTests();
        Text::resetForTests();
        resetPlatformForTests();
    }

    // A max of 0 means no limit.
    void addCode(const std::string& code, int max)
    {
        Data entry;
        entry.child("max").setInt(max);
        entry.child("data").child("rare").setInt(50);
        LocalRedeemCodes::table()[code] = entry;
    }

    Networking networking;
    Data reply;
};

TEST_F(LocalRedeemCodesTest, ACodeNotInTheTableGoesToTheWebService)
{
    EXPECT_FALSE(checkLocalRedeemCode("NOPE", networking, reply));
    EXPECT_TRUE(networking.types.empty());
}

TEST_F(LocalRedeemCodesTest, ALimitedCodeIsAnsweredUntilItsUsesAreSpent)
{
    addCode("TWICE", 2);
    EXPECT_TRUE(checkLocalRedeemCode("TWICE", networking, reply));
    EXPECT_EQ(reply.findChild("data")->findChild("rare")->intValue, 50);
    ASSERT_NE(reply.findChild("redeem"), nullptr);
    EXPECT_EQ(*reply.findChild("redeem")->findChildText("message"), "");
    EXPECT_TRUE(checkLocalRedeemCode("TWICE", networking, reply));
    // The third use of two still returns true: the result says that the code was handled here, not
    // that it was accepted. The refusal shows in the different event type and the message, and the
    // stored count stays at 2.
    EXPECT_TRUE(checkLocalRedeemCode("TWICE", networking, reply));
    EXPECT_EQ(networking.types, (std::vector<int> { 4325, 4325, 4326 }));
    EXPECT_EQ(networking.senders.back(), &networking);
    EXPECT_EQ(*reply.findChild("redeem")->findChildText("message"), "This code has already been used!");
    EXPECT_EQ(DataManager::getInt("code.TWICE"), 2);
}

TEST_F(LocalRedeemCodesTest, AnUnlimitedCodeStoresNoUseCount)
{
    addCode("FREE", 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(checkLocalRedeemCode("FREE", networking, reply));
    EXPECT_EQ(networking.types, (std::vector<int> { 4325, 4325, 4325 }));
    EXPECT_FALSE(DataManager::hasKey("code.FREE"));
}

} // namespace
