// EnetPeer and EnetChannel: the peer over reliable UDP: packages, channels, sequencing, acknowledgements, resends,
// fragments, pings and time-outs.
//
// Limits on what the server may send: a fragmented message holds at most 256 KB
// (EnetLayout::MAX_TOTAL_LENGTH) in at most 1024 fragments (EnetLayout::MAX_FRAGMENT_COUNT). A
// fragment of a larger series, or one whose fields contradict each other or its series, is refused,
// and the refusal ends the connection with StatusCode::RECEIVE_FAILED (the peer sends its disconnect):
// a refused fragment's reliable number can never be dispatched, so every later message of its
// channel would wait behind it for ever.
#pragma once

#include "libraries/ios/realtime/peer/EnetCommand.h"
#include "libraries/ios/realtime/peer/PeerBase.h"

#include <vector>

namespace Nexus::Realtime::Internal {

struct EnetChannel {
    // Sorted by reliable (unreliable) sequence number.
    std::vector<EnetCommand> incomingReliable;
    std::vector<EnetCommand> incomingUnreliable;
    std::vector<EnetCommand> outgoingReliable;
    std::vector<EnetCommand> outgoingUnreliable;
    int incomingReliableSequenceNumber = 0;
    int incomingUnreliableSequenceNumber = 0;
    int outgoingReliableSequenceNumber = 0;
    int outgoingUnreliableSequenceNumber = 0;
    // Bytes of this channel's reliable commands sent and not yet acknowledged.
    int reliableBytesInFlight = 0;
};

class EnetPeer : public PeerBase {
public:
    static constexpr int PACKAGE_HEADER_SIZE = 12;
    static constexpr int CRC_SIZE = 4;
    static constexpr int MAX_PACKAGE = 1200;
    // 1200 less the package header, the fragment command header and one more byte.
    static constexpr int FRAGMENT_SIZE = 1151;
    static constexpr Common::nByte FLAGS_CRC = 0xCC;
    static constexpr Common::nByte FLAGS_ENCRYPTED = 1;
    // Sequence numbers further ahead of a channel's dispatched ones are not stored.
    static constexpr int MAX_SEQUENCE_AHEAD = 32768;
    // The shortest first resend timeout, in ms.
    static constexpr int MIN_RESEND_TIMEOUT = 50;
    // The send window: a user channel keeps at most this many bytes of reliable commands sent and
    // unacknowledged; later ones wait in its queue for acknowledgements. The answers to a full
    // window still fit a receive buffer of SocketConnect::RECEIVE_BUFFER_SIZE: the kernel accounts
    // twice that size and about 2.3 KB per datagram of 1 KB, so it holds 56 such datagrams, and a
    // window holds 46 commands of 1 KB, leaving room for acknowledgements. So a burst does not
    // overflow the receiver and wait for resends.
    static constexpr int SEND_WINDOW_BYTES = 49152;
    // Packages the socket takes whole may follow one another in one call, up to this many; the
    // next then waits for the poll that reports their completion and reads the answers that
    // arrived meanwhile, so the answers to a window never pile up in the receive buffer at once.
    static constexpr int PACKAGES_PER_POLL = 16;

    explicit EnetPeer(PeerData& data);

    bool connect(
        const Common::JString& address, const Common::JString& appId, const Common::Object& customData) override;
    void disconnect() override;
    void onConnect(int error) override;
    void onReceiveData(const Common::nByte* bytes, int length, int error) override;
    void onSendCompleted(int error) override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    void send(Common::nByte commandType, const Common::nByte* bytes, int length, Common::nByte channelId) override;
    void cleanup() override;
    void reset() override;
    void clearAllQueues() override;
    int getIncomingReliableCommandsCount() const override;
    int getQueuedIncomingCommands() const override;
    int getQueuedOutgoingCommands() const override;

    int getSentReliableCount() const { return static_cast<int>(mSentReliable.size()); }
    // Bytes of reliable commands sent on a channel and not yet acknowledged (0 for no channel).
    int getReliableBytesInFlight(Common::nByte channelId) const;
    int getQueuedAcks() const { return static_cast<int>(mAcks.size()); }
    // The bytes of the last package handed to the socket.
    const std::vector<Common::nByte>& getLastPackage() const { return mPackage; }

protected:
    std::shared_ptr<RealtimeConnect> createConnection(RealtimeConnectListener& listener) override;

private:
    EnetChannel* channelFor(Common::nByte channelId);
    void queueOutgoingReliableCommand(EnetCommand command);
    void queueOutgoingUnreliableCommand(EnetCommand command);
    void queueOutgoingAcknowledgement(const EnetCommand& command);
    bool queueIncomingCommand(EnetCommand& command);
    bool removeSentReliableCommand(int reliableSequenceNumber, Common::nByte channelId, EnetCommand& removed);
    // Writes commands of the queue into the package while they fit; returns how many remain that
    // could be sent now. With a `window`, a reliable command that would take the channel's bytes in
    // flight above SEND_WINDOW_BYTES stops the queue (resends excepted); the commands held back do
    // not count as remaining.
    int serializeToBuffer(std::vector<EnetCommand>& queue, EnetChannel* window = nullptr);
    bool sendInFragments(const Common::nByte* bytes, int length, Common::nByte channelId);
    void execute(EnetCommand& command);
    void executeAck(const EnetCommand& command);
    bool acceptFragment(const EnetCommand& command);
    // Ends the connection with RECEIVE_FAILED after a fragment acceptFragment() refused.
    void refuseFragment();
    bool dispatchChannel(EnetChannel& channel, bool& dispatched);
    bool dispatchFragments(EnetChannel& channel, bool& dispatched);
    void startPackage();
    // Counts the send call and, when the peer may send now, starts a package holding the pending
    // acks; false when it may not send.
    bool startPackageWithAcks();
    void finishPackage();
    void completeUnacknowledgedDisconnect();
    bool checkResends();
    // Ends the connection after a fragment series that cannot assemble.
    void abortConnection(int statusCode);
    int localTime() const;
    // Commands queued in the user channels: incoming or outgoing, reliable and/or unreliable.
    int countUserChannels(bool incoming, bool reliable, bool unreliable) const;

    std::vector<EnetChannel> mChannels;
    std::vector<EnetCommand> mAcks;
    std::vector<EnetCommand> mSentReliable;
    std::vector<Common::nByte> mPackage;
    int mCommandsInPackage = 0;
    // Packages sent whole since the connection last reported a completed send.
    int mPackagesSinceCompletion = 0;
    int mCurrentTime = 0;
    int mNextTimeoutCheck = 0;
    int mServerSentTime = 0;
    int mTimeOfLastAck = 0;
    int mLastSocketRestart = 0;
};

} // namespace Nexus::Realtime::Internal
