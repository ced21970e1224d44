#include "libraries/ios/realtime/peer/EnetCommand.h"

#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

#include <cstring>

using namespace Nexus::Realtime::Internal;
using namespace PeerTest;

namespace {

TEST(EnetCommand, PackageCrcIsTheReflectedCrcWithoutFinalInversion)
{
    const char* text = "123456789";
    EXPECT_EQ(packageCrc(reinterpret_cast<const nByte*>(text), 9), 0x340BC6D9u);
    EXPECT_EQ(packageCrc(nullptr, 0), 0xFFFFFFFFu);
}

TEST(EnetCommand, ConnectCommandCarriesItsFixedPayload)
{
    EnetCommand command = EnetCommand::create(EnetCommandType::CT_CONNECT, nullptr, 20, 0);
    command.reliableSequenceNumber = 1;
    Bytes bytes;
    command.write(bytes);
    const Bytes expected = { 0x02, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04,
        0xB0, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00, 0x13 };
    EXPECT_EQ(bytes, expected);
}

TEST(EnetCommand, DisconnectIsUnsequencedOutsideTheConnectedState)
{
    EXPECT_EQ(EnetCommand::create(EnetCommandType::CT_DISCONNECT, nullptr, 0, 3).commandFlags, 1);
    EXPECT_EQ(EnetCommand::create(EnetCommandType::CT_DISCONNECT, nullptr, 0, 1).commandFlags, 2);
    const EnetCommand aborting = EnetCommand::create(EnetCommandType::CT_DISCONNECT, nullptr, 0, 6);
    EXPECT_EQ(aborting.commandFlags, 2);
    EXPECT_EQ(aborting.reservedByte, 2);
}

struct ReadCase {
    const char* name;
    Bytes bytes;
    bool accepted;
    int consumed;
};

class EnetCommandReadTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(EnetCommandReadTest, ReadsOnlyWhatTheCommandHolds)
{
    const ReadCase& c = GetParam();
    EnetCommand command;
    int consumed = 0;
    const char* reason = "";
    EXPECT_EQ(
        EnetCommand::read(c.bytes.data(), static_cast<int>(c.bytes.size()), command, consumed, reason), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_LE(command.payload.size(), c.bytes.size());
    }
}

Bytes header(nByte type, int length, std::size_t total)
{
    Bytes bytes(total, 0);
    bytes[0] = type;
    bytes[2] = 1;
    writeInt32(bytes.data() + 4, length);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Commands, EnetCommandReadTest,
    ::testing::Values(ReadCase { "HeaderCutOff", Bytes(11, 0), false, 0 },
        ReadCase { "AckNeedsTwentyBytes", header(1, 20, 19), false, 0 },
        ReadCase { "AckOfTwentyBytes", header(1, 20, 20), true, 20 },
        ReadCase { "VerifyNeedsFortyFour", header(3, 44, 43), false, 0 },
        ReadCase { "ReliableClaimingMoreThanRemains", header(6, 40, 30), false, 0 },
        ReadCase { "ReliableBelowItsHeader", header(6, 11, 30), false, 0 },
        ReadCase { "NegativeLength", header(6, -5, 30), false, 0 },
        ReadCase { "UnreliableBelowItsHeader", header(7, 15, 30), false, 0 },
        ReadCase { "FragmentBelowItsHeader", header(8, 31, 40), false, 0 },
        ReadCase { "ReliableWithMessage", header(6, 20, 30), true, 20 },
        ReadCase { "UnknownTypeTakesTwelve", header(99, 5000, 12), true, 12 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
