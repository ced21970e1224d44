// TPeer: the peer over one TCP stream: 7-byte frames, 5-byte pings and their 9-byte replies, silence time-outs.
#pragma once

#include "libraries/ios/realtime/peer/PeerBase.h"

namespace Nexus::Realtime::Internal {

// One frame to send or one received message.
struct Operation {
    std::vector<Common::nByte> bytes;
};

class TPeer : public PeerBase {
public:
    static constexpr int PACKAGE_HEADER_SIZE = 0;
    static constexpr int PING_SIZE = 5;
    static constexpr Common::nByte FRAME_CHANNEL_BYTE = 0;
    static constexpr Common::nByte FRAME_RELIABLE_BYTE = 1;

    explicit TPeer(PeerData& data);

    bool connect(
        const Common::JString& address, const Common::JString& appId, const Common::Object& customData) override;
    void disconnect() override;
    void onConnect(int error) override;
    void onReceiveData(const Common::nByte* bytes, int length, int error) override;
    void serviceBasic() override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    void send(Common::nByte commandType, const Common::nByte* bytes, int length, Common::nByte channelId) override;
    bool serializeOperation(const OperationRequest& request, bool encrypt, Common::nByte messageType,
        std::vector<Common::nByte>& message) override;
    void clearAllQueues() override;
    void initCallback() override;
    void onServerTimeResponse(const OperationResponse& response) override;
    int getIncomingReliableCommandsCount() const override { return static_cast<int>(mIncoming.size()); }
    int getQueuedIncomingCommands() const override { return static_cast<int>(mIncoming.size()); }
    int getQueuedOutgoingCommands() const override { return static_cast<int>(mOutgoing.size()); }

    // The frame header for a message of `length` bytes.
    static std::vector<Common::nByte> frameHeader(int messageLength);

protected:
    std::shared_ptr<RealtimeConnect> createConnection(RealtimeConnectListener& listener) override;

private:
    // Queues a frame (header and message already in `frame`), with its length written in.
    void queueFrame(std::vector<Common::nByte> frame);
    void sendPing();
    void synchronise(int serverTime, int echoedTime);
    bool sendPrologue(bool full);

    std::vector<Operation> mOutgoing;
    std::vector<Operation> mIncoming;
    int mTimeOfLastSend = 0;
};

} // namespace Nexus::Realtime::Internal
