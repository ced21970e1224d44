#include "tools/realtime_service/MessageHandler.h"

#include "tools/realtime_service/ServiceOptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace LoopbackRealtime;

namespace {

Bytes initMessage(const std::string& id)
{
    Bytes message(41, 0);
    const std::uint8_t head[] = { 0xF3, 0x00, 0x01, 0x06, 0x03, 0x41, 0x0C, 0x00, 0x00 };
    std::copy(std::begin(head), std::end(head), message.begin());
    for (std::size_t i = 0; i < id.size() && i < 32; ++i)
        message[9 + i] = static_cast<std::uint8_t>(id[i]);
    return message;
}

class MessageHandlerTest : public ::testing::Test {
protected:
    MessageHandler::Outcome handle(const Bytes& message)
    {
        return handler.handle(session, message.data(), message.size());
    }
    ServiceOptions options;
    MessageHandler handler { options };
    SessionState session;
};

TEST_F(MessageHandlerTest, TheInitWithTheIdWithoutDashesIsAnswered)
{
    const MessageHandler::Outcome outcome = handle(initMessage("krellmarkloopback"));
    ASSERT_FALSE(outcome.refuse);
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_EQ(outcome.replies[0], (Bytes { 0xF3, 0x01 }));
    EXPECT_TRUE(handle(initMessage("krellmarkloopback")).refuse) << "a second init";
}

TEST_F(MessageHandlerTest, ForeignInitsAndEarlyOperationsEndTheConnection)
{
    const Bytes post = { 'P', 'O', 'S', 'T', ' ', '/', '?' };
    for (const Bytes& message : { initMessage("Lite"), initMessage("krellmarkloopbackX"), initMessage("krellmark"),
             post, Bytes { 0xF3, 0x02, 0x01, 0x00, 0x00 }, Bytes { 0xF3 } }) {
        SessionState fresh;
        EXPECT_TRUE(handler.handle(fresh, message.data(), message.size()).refuse);
        EXPECT_FALSE(fresh.initDone);
    }
}

TEST_F(MessageHandlerTest, EchoesOperationsWithTheLastValueOfARepeatedKey)
{
    handle(initMessage("krellmarkloopback"));
    const Bytes operation = { 0xF3, 0x02, 0x07, 0x00, 0x02, 0x01, 0x69, 0, 0, 0, 1, 0x01, 0x69, 0, 0, 0, 2 };
    const MessageHandler::Outcome outcome = handle(operation);
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_EQ(outcome.replies[0], (Bytes { 0xF3, 0x03, 0x07, 0x00, 0x00, 0x2A, 0x00, 0x01, 0x01, 0x69, 0, 0, 0, 2 }));
}

TEST_F(MessageHandlerTest, PublicValuesOutsideTheGroupGetReturnCodeOne)
{
    handle(initMessage("krellmarkloopback"));
    Bytes p(96, 0xFF);
    std::vector<Bytes> values = { { 0 }, { 1 }, Bytes(97, 1) };
    // p - 1 and p: the prime's bytes end in 0xFF.
    static const char* hex
        = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
          "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A63A3620FFFFFFFFFFFFFFFF";
    for (int i = 0; i < 96; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    Bytes pMinusOne = p;
    pMinusOne.back() -= 1;
    values.push_back(p);
    values.push_back(pMinusOne);
    for (const Bytes& value : values) {
        Bytes message = { 0xF3, 0x06, 0x00, 0x00, 0x01, 0x01 };
        const Bytes array = byteArrayValue(value);
        message.insert(message.end(), array.begin(), array.end());
        const MessageHandler::Outcome outcome = handle(message);
        ASSERT_EQ(outcome.replies.size(), 1u);
        EXPECT_EQ(outcome.replies[0][1], MessageHandler::TYPE_INTERNAL_RESPONSE);
        EXPECT_EQ(outcome.replies[0][4], MessageHandler::RETURN_REFUSED) << value.size();
        EXPECT_FALSE(session.key.has_value());
    }
}

TEST_F(MessageHandlerTest, KeyExchangeWithKnownExponentsGivesTheKnownKey)
{
    options.exponent = { 3 };
    handle(initMessage("krellmarkloopback"));
    const Bytes message = { 0xF3, 0x06, 0x00, 0x00, 0x01, 0x01, 0x78, 0, 0, 0, 2, 0x01, 0xE4 };
    const MessageHandler::Outcome outcome = handle(message);
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_EQ(outcome.replies[0],
        (Bytes { 0xF3, 0x07, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x01, 0x01, 0x78, 0, 0, 0, 2, 0x29, 0x98 }));
    ASSERT_TRUE(session.key.has_value());
    const Key expected = { 0x58, 0x1c, 0x81, 0x16, 0xb8, 0x9b, 0x30, 0x19, 0xf0, 0xf6, 0xf4, 0x43, 0x3c, 0xf8, 0xfd,
        0x1f, 0x35, 0x5a, 0x2b, 0x5b, 0xde, 0x0a, 0xf6, 0x17, 0xbe, 0x63, 0x48, 0x3d, 0x24, 0x9d, 0x19, 0xdb };
    EXPECT_EQ(*session.key, expected);
    const auto cipher = ServiceCrypto::encrypt(*session.key, { 0xE5, 0x00, 0x00 });
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(*cipher,
        (Bytes { 0xf6, 0x42, 0xa5, 0x05, 0x53, 0x7f, 0xbf, 0xb1, 0xff, 0x3b, 0x56, 0xa0, 0xa8, 0x57, 0xd1, 0x6a }));
    // One key per connection.
    EXPECT_EQ(handle(message).replies[0][4], MessageHandler::RETURN_REFUSED);
}

TEST_F(MessageHandlerTest, AnUndecryptableBodyIsAProtocolError)
{
    handle(initMessage("krellmarkloopback"));
    EXPECT_TRUE(handle({ 0xF3, 0x82, 1, 2, 3 }).refuse);
}

} // namespace
