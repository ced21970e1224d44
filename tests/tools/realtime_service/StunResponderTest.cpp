#include "tools/realtime_service/StunResponder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

using LoopbackRealtime::StunResponder;
using Bytes = std::vector<std::uint8_t>;

namespace {

const Bytes REQUEST = { 0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2 };

sockaddr_in sender()
{
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    from.sin_port = htons(5000);
    return from;
}

} // namespace

TEST(StunResponder, ABindingRequestGetsTheSendersXorMappedAddressAndAFingerprint)
{
    const auto reply = StunResponder::answer(sender(), REQUEST.data(), REQUEST.size());
    ASSERT_TRUE(reply);
    // Port 5000 XOR 0x2112, 127.0.0.1 XOR the cookie.
    Bytes expected = { 0x01, 0x01, 0x00, 0x14, 0x21, 0x12, 0xA4, 0x42, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 0x00, 0x20,
        0x00, 0x08, 0x00, 0x01, 0x32, 0x9A, 0x5E, 0x12, 0xA4, 0x43 };
    const std::uint32_t crc
        = static_cast<std::uint32_t>(crc32(0L, expected.data(), static_cast<uInt>(expected.size()))) ^ 0x5354554Eu;
    expected.insert(expected.end(),
        { 0x80, 0x28, 0x00, 0x04, static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
            static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc) });
    EXPECT_EQ(*reply, expected);
}

TEST(StunResponder, AnythingButATwentyByteBindingRequestIsLeftUnanswered)
{
    Bytes longer = REQUEST;
    longer.push_back(0);
    Bytes otherType = REQUEST;
    otherType[1] = 0x0A;
    Bytes noCookie = REQUEST;
    noCookie[4] = 0;
    for (const Bytes& bytes : { longer, otherType, noCookie, Bytes(REQUEST.begin(), REQUEST.begin() + 19) })
        EXPECT_FALSE(StunResponder::answer(sender(), bytes.data(), bytes.size()));
}
