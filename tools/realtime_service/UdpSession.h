// UdpSession: the loopback service's side of one reliable-UDP connection: sequencing, acknowledgements, resends,
// fragments.
#pragma once

#include "tools/realtime_service/MessageHandler.h"

#include <netinet/in.h>

#include <map>
#include <string>
#include <vector>

namespace LoopbackRealtime {

namespace Udp {
inline constexpr int HEADER = 12;
inline constexpr int CRC = 4;
inline constexpr int UNRELIABLE_HEADER = 16;
inline constexpr int MAX_PACKAGE = 1200;
inline constexpr int FRAGMENT_SIZE = 1151;
inline constexpr std::uint8_t ACK = 1, CONNECT = 2, VERIFY = 3, DISCONNECT = 4, PING = 5, RELIABLE = 6, UNRELIABLE = 7,
                              FRAGMENT = 8, SERVERTIME = 12;
inline constexpr std::uint8_t CONTROL = 255;
inline constexpr int MAX_CHANNELS = 254;
inline constexpr int MAX_IN_FLIGHT = 1024;
// A command is sent at most this many times, and waits at most MAX_RESEND_MS between two sends:
// a client that keeps acknowledging gets many tries at a lossy command before the give-up time.
inline constexpr int MAX_SENDS = 32;
inline constexpr int MIN_RESEND_MS = 50;
inline constexpr int MAX_RESEND_MS = 1000;
inline constexpr int MAX_AHEAD = 32768;
inline constexpr std::size_t MAX_STORED_UNRELIABLE = 1024;
inline constexpr int MAX_FRAGMENTS = 1024;
inline constexpr int MAX_TOTAL = 256 * 1024;
inline constexpr std::uint8_t REASON_TIMEOUT = 0, REASON_REFUSED = 1, REASON_STOPPING = 3;
} // namespace Udp

// One command as read from or written to a package.
struct UdpCommand {
    std::uint8_t type = 0;
    std::uint8_t channel = 0;
    std::uint8_t flags = 0;
    std::uint8_t reserved = 4;
    int length = Udp::HEADER;
    int sequence = 0;
    // Ack: the acknowledged number and sentTime. Unreliable: its own number in `extra[0]`.
    // Fragment: start, count, number, total length, offset.
    int extra[5] = {};
    Bytes payload;
    // Sending.
    int sentAt = 0;
    int firstSentAt = 0;
    int sends = 0;
    int timeout = 0;
};

// Reads the commands of a package body (after the header); false when any is malformed.
bool readUdpCommands(const std::uint8_t* bytes, std::size_t size, int count, std::vector<UdpCommand>& commands);
void writeUdpCommand(const UdpCommand& command, Bytes& out);
// The package CRC (reflected 0xEDB88320, initial 0xFFFFFFFF, no final inversion).
std::uint32_t udpCrc(const std::uint8_t* bytes, std::size_t size);

struct UdpChannel {
    int delivered = 0;
    std::map<int, UdpCommand> stored;
    int outgoing = 0;
    int outgoingUnreliable = 0;
    int deliveredUnreliable = 0;
    // Unreliable commands ahead of the reliable stream, by their own number, until it catches up.
    std::map<int, UdpCommand> storedUnreliable;
};

class UdpSession {
public:
    UdpSession(std::uint16_t peerId, int challenge, const sockaddr_in& address)
        : peerId(peerId)
        , challenge(challenge)
        , address(address)
    {
    }

    // Queues a reliable message on a channel (fragmented above 1151 bytes).
    void queueReliable(std::uint8_t channel, const Bytes& message);
    // Queues an unreliable message: the channel's last reliable number and its own rising number
    // (fragmented, and so reliable, above 1151 bytes).
    void queueUnreliable(std::uint8_t channel, const Bytes& message);
    // A command sent once as it is, never resent (unreliable ones, hostile ones).
    void queueOnce(UdpCommand command);
    void queueControl(UdpCommand command);
    void queueAck(const UdpCommand& command, int packageSentTime);
    // Takes the received reliable command into its channel; the messages now deliverable in order
    // are appended. False on a protocol violation (channel, numbers, fragment fields).
    bool receive(const UdpCommand& command, std::vector<Bytes>& messages);
    // The packages to send now; `dead` is set when a command was sent too often or too long.
    std::vector<Bytes> packages(int now, bool crc, bool& dead);
    // Why packages() last set `dead`: the command given up, its sends and its age.
    const std::string& giveUpReason() const { return mGiveUpReason; }
    void onAck(int channelByte, int sequence, int sample);
    int channelIndex(std::uint8_t channel) const;

    std::uint16_t peerId;
    int challenge;
    sockaddr_in address;
    int channelCount = 0;
    bool verified = false;
    int lastReceive = 0;
    // A command unacknowledged for this long ends the connection (the client is gone).
    int giveUpMs = 10000;
    SessionState session;
    std::vector<UdpChannel> channels;

private:
    bool assemble(UdpChannel& channel, std::vector<Bytes>& messages);
    // Delivers the stored unreliable commands the reliable stream has reached.
    static void releaseUnreliable(UdpChannel& channel, std::vector<Bytes>& messages);

    std::vector<UdpCommand> mAcks;
    std::vector<UdpCommand> mQueued;
    std::vector<UdpCommand> mInFlight;
    std::vector<UdpCommand> mOnce;
    std::string mGiveUpReason;
    int mSrtt = 300;
    int mVariance = 50;
};

} // namespace LoopbackRealtime
