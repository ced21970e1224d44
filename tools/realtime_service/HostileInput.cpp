#include "tools/realtime_service/HostileInput.h"

#include "tools/realtime_service/MessageHandler.h"
#include "tools/realtime_service/ServiceCrypto.h"

namespace LoopbackRealtime {

namespace {
constexpr std::uint8_t PARAMETER = 1;
constexpr int HUGE_COUNT = 0x7FFF;
constexpr int NEGATIVE_COUNT = -1;
constexpr int HUGE_LENGTH = 0x7FFFFFFF;
constexpr int HUGE_FIELD = 0x7FFFFFFF;
constexpr unsigned TWO_TO_31 = 0x80000000u;
constexpr int PUBLIC_97 = 97;
constexpr std::uint8_t FOREIGN_FIRST_BYTE = 0x42;
constexpr int SHORT_FRAME = 3;
constexpr int FRAGMENT_HEADER = 32;
constexpr std::uint16_t OTHER_PEER_ID = 0x7FFF;

// The response header: code, return code 0, no debug message.
Bytes responseHead(std::uint8_t operationCode)
{
    Bytes out { MessageHandler::MAGIC, MessageHandler::TYPE_RESPONSE, operationCode };
    putInt16(out, 0);
    out.push_back('*');
    return out;
}

int plus231(int number)
{
    return static_cast<int>(static_cast<unsigned>(number) + TWO_TO_31);
}
} // namespace

HostileInput::Kind HostileInput::kindOf(Hostile hostile)
{
    switch (hostile) {
    case Hostile::FRAGMENT_TOTAL_HUGE:
    case Hostile::FRAGMENT_COUNT_HUGE:
    case Hostile::FRAGMENT_OFFSET_HUGE:
    case Hostile::RELIABLE_NUMBER_PLUS_2_31:
    case Hostile::UNRELIABLE_NUMBER_PLUS_2_31:
    case Hostile::CHANNEL_200:
    case Hostile::SECOND_VERIFY:
        return Kind::COMMAND;
    case Hostile::PUBLIC_ZERO:
    case Hostile::PUBLIC_ONE:
    case Hostile::PUBLIC_P_MINUS_ONE:
    case Hostile::PUBLIC_P:
    case Hostile::PUBLIC_97_BYTES:
    case Hostile::PUBLIC_EMPTY:
        return Kind::PUBLIC_VALUE;
    case Hostile::FRAME_LENGTH_HUGE:
    case Hostile::FRAME_LENGTH_BELOW_HEADER:
    case Hostile::FRAME_FOREIGN_FIRST_BYTE:
        return Kind::STREAM;
    default:
        return Kind::MESSAGE;
    }
}

Bytes HostileInput::message(Hostile hostile, std::uint8_t operationCode)
{
    Bytes out = responseHead(operationCode);
    switch (hostile) {
    case Hostile::PARAMETER_COUNT_7FFF:
        putInt16(out, HUGE_COUNT);
        out.insert(out.end(), { PARAMETER, 'i', 0, 0, 0, 1 });
        break;
    case Hostile::PARAMETER_COUNT_NEGATIVE:
        putInt16(out, NEGATIVE_COUNT);
        out.insert(out.end(), { PARAMETER, 'i', 0, 0, 0, 1 });
        break;
    case Hostile::ARRAY_COUNT_NEGATIVE:
        putInt16(out, 1);
        out.insert(out.end(), { PARAMETER, 'y' });
        putInt16(out, NEGATIVE_COUNT);
        out.push_back('i');
        break;
    case Hostile::STRING_LENGTH_7FFF:
        putInt16(out, 1);
        out.insert(out.end(), { PARAMETER, 's' });
        putInt16(out, HUGE_COUNT);
        out.insert(out.end(), { 'a', 'b', 'c' });
        break;
    case Hostile::BYTE_ARRAY_7FFFFFFF:
        putInt16(out, 1);
        out.insert(out.end(), { PARAMETER, 'x' });
        putInt32(out, HUGE_LENGTH);
        out.insert(out.end(), { 1, 2, 3, 4 });
        break;
    case Hostile::DEEP_NESTING:
        // Object arrays of one element, each holding the next: three bytes a level.
        putInt16(out, 1);
        out.push_back(PARAMETER);
        for (int level = 0; level < NESTING_DEPTH; ++level) {
            out.push_back('z');
            putInt16(out, 1);
        }
        out.insert(out.end(), { 'i', 0, 0, 0, 1 });
        break;
    default:
        putInt16(out, 0);
        break;
    }
    return out;
}

UdpCommand HostileInput::command(Hostile hostile, const UdpSession& session)
{
    const UdpChannel& channel = session.channels.front();
    // An event as the payload: harmless where a command got through.
    const Bytes event = { MessageHandler::MAGIC, MessageHandler::TYPE_EVENT, 9, 0, 0 };
    UdpCommand command;
    command.type = Udp::RELIABLE;
    command.channel = 0;
    command.flags = 1;
    command.sequence = channel.outgoing + 1;
    command.payload = event;
    command.length = Udp::HEADER + static_cast<int>(event.size());
    switch (hostile) {
    case Hostile::FRAGMENT_TOTAL_HUGE:
    case Hostile::FRAGMENT_COUNT_HUGE:
    case Hostile::FRAGMENT_OFFSET_HUGE:
        command.type = Udp::FRAGMENT;
        command.length = FRAGMENT_HEADER + static_cast<int>(event.size());
        command.extra[0] = command.sequence;
        command.extra[1] = hostile == Hostile::FRAGMENT_COUNT_HUGE ? HUGE_FIELD : 2;
        command.extra[2] = 0;
        command.extra[3] = hostile == Hostile::FRAGMENT_TOTAL_HUGE ? HUGE_FIELD : 2 * Udp::FRAGMENT_SIZE;
        command.extra[4] = hostile == Hostile::FRAGMENT_OFFSET_HUGE ? HUGE_FIELD : 0;
        break;
    case Hostile::RELIABLE_NUMBER_PLUS_2_31:
        command.sequence = plus231(command.sequence);
        break;
    case Hostile::UNRELIABLE_NUMBER_PLUS_2_31:
        command.type = Udp::UNRELIABLE;
        command.flags = 0;
        command.sequence = channel.outgoing;
        command.extra[0] = plus231(channel.outgoingUnreliable + 1);
        command.length = Udp::UNRELIABLE_HEADER + static_cast<int>(event.size());
        break;
    case Hostile::CHANNEL_200:
        command.channel = 200;
        command.sequence = 1;
        break;
    case Hostile::SECOND_VERIFY:
        // Another peer id than the one given.
        command.type = Udp::VERIFY;
        command.channel = Udp::CONTROL;
        command.sequence = 1;
        command.length = 44;
        command.payload.assign(32, 0);
        command.payload[0] = static_cast<std::uint8_t>(OTHER_PEER_ID >> 8);
        command.payload[1] = static_cast<std::uint8_t>(OTHER_PEER_ID & 0xFF);
        break;
    default:
        break;
    }
    return command;
}

Bytes HostileInput::publicValueAnswer(Hostile hostile)
{
    Bytes value;
    switch (hostile) {
    case Hostile::PUBLIC_ZERO:
        value = { 0 };
        break;
    case Hostile::PUBLIC_ONE:
        value = { 1 };
        break;
    case Hostile::PUBLIC_P_MINUS_ONE:
        value = ServiceCrypto::prime();
        value.back() = static_cast<std::uint8_t>(value.back() - 1);
        break;
    case Hostile::PUBLIC_P:
        value = ServiceCrypto::prime();
        break;
    case Hostile::PUBLIC_97_BYTES:
        value.assign(PUBLIC_97, 1);
        break;
    default:
        break;
    }
    Bytes out = { MessageHandler::MAGIC, MessageHandler::TYPE_INTERNAL_RESPONSE };
    const Bytes body = responseBody(0, 0, "", { { PARAMETER, byteArrayValue(value) } });
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes HostileInput::stream(Hostile hostile)
{
    constexpr std::uint8_t FRAME = 0xFB;
    Bytes out;
    if (hostile == Hostile::FRAME_FOREIGN_FIRST_BYTE) {
        out = { FOREIGN_FIRST_BYTE, 0, 0, 0, 9, 0, 1, MessageHandler::MAGIC, MessageHandler::TYPE_EVENT };
        return out;
    }
    out.push_back(FRAME);
    putInt32(out, hostile == Hostile::FRAME_LENGTH_HUGE ? HUGE_LENGTH : SHORT_FRAME);
    out.insert(out.end(), { 0, 1, MessageHandler::MAGIC, MessageHandler::TYPE_EVENT });
    return out;
}

} // namespace LoopbackRealtime
