/*
 * Carries the peer's messages over one TCP connection, with a queue for each direction. connect()
 * creates the connection, onConnect() queues the init frame, and initCallback() moves the state on
 * to CONNECTED. Outgoing frames pass through queueFrame() and leave, oldest first, in
 * sendOutgoingCommands(); received messages wait in mIncoming until dispatchIncomingCommands()
 * takes one per call. Pings bypass the queue, and their replies feed the round trip time and
 * server clock offset in synchronise(). mState and mSendInProgress decide when pings, sends and
 * time-outs may happen.
 */
#include "libraries/ios/realtime/peer/TPeer.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/RealtimeListener.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "libraries/ios/realtime/peer/TConnect.h"
#include "libraries/ios/realtime/peer/WrappingTime.h"

namespace Nexus::Realtime::Internal {

using Common::nByte;

namespace {
constexpr int TCP_PROTOCOL = 1;
constexpr nByte PARAMETER_ECHOED_TIME = 1;
constexpr nByte PARAMETER_SERVER_TIME = 2;

// Reads big-endian, so 00 00 01 02 gives 258. The caller must guarantee four readable bytes. The
// unsigned casts keep a high first byte from being shifted into the sign of an int.
int readInt32(const nByte* bytes)
{
    return static_cast<int>((static_cast<unsigned>(bytes[0]) << 24) | (static_cast<unsigned>(bytes[1]) << 16)
        | (static_cast<unsigned>(bytes[2]) << 8) | bytes[3]);
}

void writeInt32(nByte* bytes, int value)
{
    const auto bits = static_cast<unsigned>(value);
    bytes[0] = static_cast<nByte>(bits >> 24);
    bytes[1] = static_cast<nByte>(bits >> 16);
    bytes[2] = static_cast<nByte>(bits >> 8);
    bytes[3] = static_cast<nByte>(bits);
}
} // namespace

TPeer::TPeer(PeerData& data)
    : PeerBase(data, TCP_PROTOCOL, PACKAGE_HEADER_SIZE)
{
}

std::shared_ptr<RealtimeConnect> TPeer::createConnection(RealtimeConnectListener& listener)
{
    return std::make_shared<TConnect>(listener);
}

std::vector<nByte> TPeer::frameHeader(int messageLength)
{
    std::vector<nByte> header(TConnect::HEADER_SIZE, 0);
    header[0] = TConnect::FRAME_MAGIC;
    // The length field covers the header as well: a message of 20 bytes is announced as 27, which
    // TConnect reduces by 7 again.
    writeInt32(header.data() + 1, messageLength + TConnect::HEADER_SIZE);
    header[5] = FRAME_CHANNEL_BYTE;
    header[6] = FRAME_RELIABLE_BYTE;
    return header;
}

bool TPeer::connect(const Common::JString& address, const Common::JString& appId, const Common::Object& customData)
{
    // The connection object is created on the first connect and reused by later ones.
    if (!mConnection)
        mConnection = createConnection(*this);
    return PeerBase::connect(address, appId, customData);
}

// The frame must already have room for its header, since bytes 1 to 4 are overwritten with the
// real size. This makes the length right even if the message changed after frameHeader() ran.
void TPeer::queueFrame(std::vector<nByte> frame)
{
    writeInt32(frame.data() + 1, static_cast<int>(frame.size()));
    mOutgoing.push_back(Operation { std::move(frame) });
    // Equality, not "at least", gives one warning as the queue grows past the limit instead of one
    // per frame.
    if (mOutgoing.size() == mData.warnOutgoingReliable)
        notifyStatus(StatusCode::OUTGOING_RELIABLE_QUEUE_WARNING);
}

// `bytes` must begin with a frame header. Input that is null or holds no more than the header is
// dropped without a status. The bytes are copied into the queue, and the command type is only
// logged.
void TPeer::send(nByte commandType, const nByte* bytes, int length, nByte)
{
    PEER_LOG(DEBUG, L"cType: %d payloadSize: %d", static_cast<int>(commandType), length);
    if (!bytes || length <= TConnect::HEADER_SIZE)
        return;
    queueFrame(std::vector<nByte>(bytes, bytes + length));
}

bool TPeer::serializeOperation(
    const OperationRequest& request, bool encrypt, nByte messageType, std::vector<nByte>& message)
{
    std::vector<nByte> body;
    // The body is built apart, so `message` is left unchanged when serialising fails.
    if (!PeerBase::serializeOperation(request, encrypt, messageType, body))
        return false;
    message = frameHeader(static_cast<int>(body.size()));
    message.insert(message.end(), body.begin(), body.end());
    if (collectingStats()) {
        mStatsOutgoing.countReliableCommand(static_cast<int>(message.size()));
        mStatsGameLevel.countOperation(static_cast<int>(message.size()));
    }
    return true;
}

void TPeer::onConnect(int error)
{
    PeerBase::onConnect(error);
    // The init frame is queued only for a successful connect that is not already established. It
    // leaves with a later sendOutgoingCommands().
    if (error != 0 || mState == PeerState::CONNECTED)
        return;
    std::vector<nByte> frame = frameHeader(static_cast<int>(mInitBuffer.size()));
    frame.insert(frame.end(), mInitBuffer.begin(), mInitBuffer.end());
    if (collectingStats())
        mStatsOutgoing.countControlCommand(static_cast<int>(frame.size()));
    queueFrame(std::move(frame));
    mState = PeerState::CONNECTING;
    // Both clocks start here, so the first ping and silence intervals are measured from the
    // connect.
    mTimeOfLastReceive = mTimeOfLastSend = now();
}

void TPeer::initCallback()
{
    // Only CONNECTING is raised, so a late init reply cannot turn a disconnected peer back into a
    // connected one.
    if (mState == PeerState::CONNECTING)
        mState = PeerState::CONNECTED;
    PeerBase::initCallback();
}

// Returns `full` when sending may go on, and false when disconnected or a send is in progress. An
// idle connection gets a ping here: with an interval of 1000 ms, one is due at 1001 ms since the
// last send, not at 1000. Queued frames make it unnecessary.
bool TPeer::sendPrologue(bool full)
{
    if (collectingStats())
        mStatsGameLevel.sendOutgoingCommandsCalled(now());
    if (mState == PeerState::DISCONNECTED || mSendInProgress)
        return false;
    if (mState == PeerState::CONNECTED && mOutgoing.empty() && mData.pingInterval > 0
        && elapsed(now(), mTimeOfLastSend) > mData.pingInterval) {
        PEER_LOG(DEBUG, L"adding PING");
        sendPing();
        mTimeOfLastSend = now();
    }
    return full;
}

bool TPeer::sendOutgoingCommands()
{
    PEER_LOG(DEBUG, L"");
    // mSendInProgress is checked again because the prologue may just have set it by sending a
    // ping.
    if (!sendPrologue(true) || mSendInProgress || mOutgoing.empty())
        return false;
    mSendInProgress = true;
    mTimeOfLastSend = now();
    int frames = 0;
    while (!mOutgoing.empty()) {
        const std::vector<nByte>& frame = mOutgoing.front().bytes;
        const int result = mConnection->send(frame.data(), static_cast<int>(frame.size()));
        // The frame stays at the front, so order is kept and a later call tries it again.
        if (result == ConnectError::WOULD_BLOCK)
            break;
        mOutgoing.erase(mOutgoing.begin());
        ++frames;
    }
    if (collectingStats()) {
        mStatsOutgoing.countPackage();
        mStatsOutgoing.addCommandsInPackets(frames);
    }
    return false;
}

// No acknowledgements are written here and queued frames stay where they are; at most the prologue
// sends a ping.
bool TPeer::sendAcksOnly()
{
    PEER_LOG(DEBUG, L"");
    sendPrologue(false);
    return false;
}

void TPeer::sendPing()
{
    if (!mConnection)
        return;
    nByte ping[PING_SIZE] = { TConnect::PING_MAGIC, 0, 0, 0, 0 };
    // The local time travels in the ping and comes back in the reply, so no list of open pings is
    // needed.
    writeInt32(ping + 1, now());
    mConnection->send(ping, PING_SIZE);
    mSendInProgress = true;
    if (collectingStats())
        mStatsOutgoing.countControlCommand(PING_SIZE);
}

void TPeer::serviceBasic()
{
    PeerBase::serviceBasic();
    if (mState != PeerState::CONNECTED)
        return;
    // Silence is measured from the last receive, whereas sendPrologue() measures from the last
    // send. With a time-out of 10000 and a ping interval of 1000, a silence of 1500 sends a ping
    // and 10001 aborts.
    const int silence = elapsed(now(), mTimeOfLastReceive);
    if (silence > mData.disconnectTimeout) {
        PEER_LOG(INFO, L"disconnect due to a timeout - time: %d   time of last receive: %d", now(), mTimeOfLastReceive);
        mState = PeerState::ABORTING;
        notifyStatus(StatusCode::TIMEOUT_DISCONNECTED);
        onDisconnected();
    } else if (mData.pingInterval > 0 && silence > mData.pingInterval && !mSendInProgress)
        sendPing();
}

void TPeer::onReceiveData(const nByte* bytes, int length, int error)
{
    PEER_LOG(DEBUG, L"length = %d, error = %d", length, error);
    if (error != 0) {
        mState = PeerState::ABORTING;
        notifyStatus(StatusCode::RECEIVE_FAILED);
        onDisconnected();
        return;
    }
    if (!bytes || length <= 0)
        return;
    mTimestampOfLastReceive = now();
    if (collectingStats()) {
        mStatsIncoming.countPackage();
        mStatsIncoming.addCommandsInPackets(1);
        mStatsIncoming.countReliableCommand(length);
    }
    if (bytes[0] == MessageType::MAGIC) {
        mIncoming.push_back(Operation { std::vector<nByte>(bytes, bytes + length) });
        // A limit of 0 never warns, as the size is at least 1 after the push.
        if (mIncoming.size() == mData.warnIncomingReliable)
            notifyStatus(StatusCode::INCOMING_RELIABLE_QUEUE_WARNING);
    } else if (bytes[0] == TConnect::PING_MAGIC && length >= TConnect::PING_REPLY_SIZE) {
        // The length check above covers these reads, which reach up to byte 8: server time first,
        // then the echoed local time.
        synchronise(readInt32(bytes + 1), readInt32(bytes + 5));
        if (collectingStats())
            mStatsIncoming.countControlCommand(TConnect::PING_REPLY_SIZE);
    } else
        PEER_LOG(ERROR, L"Magic number should be 0xF0 or 0xF3, but it is: 0x%X", static_cast<unsigned>(bytes[0]));
    // Any unit with bytes proves the connection alive, even one of unknown kind, so the silence
    // clock restarts for all of them.
    mTimeOfLastReceive = now();
}

// With server time 5000, echoed time 1000 and now 1100, the sample is 100 and the server clock is
// taken as 5050, allowing half the trip for the way back. The offset becomes 3950.
void TPeer::synchronise(int serverTime, int echoedTime)
{
    const int sample = elapsed(now(), echoedTime);
    // A reply naming a time ahead of now measures nothing.
    if (sample < 0)
        return;
    // The first sample seeds the round trip time, so that the averaging does not start from an
    // unmeasured value.
    if (!mServerTimeAvailable)
        mRoundTripTime = sample;
    updateRoundTripTimeAndVariance(sample);
    // The offset is set once; later samples only refine the round trip time.
    if (!mServerTimeAvailable) {
        mServerTimeOffset = elapsed(wrapAdd(serverTime, sample >> 1), now());
        mServerTimeAvailable = true;
    }
}

void TPeer::onServerTimeResponse(const OperationResponse& response)
{
    const int serverTime = Common::ValueObject<int>(response.getParameterForCode(PARAMETER_SERVER_TIME)).getDataCopy();
    const int echoed = Common::ValueObject<int>(response.getParameterForCode(PARAMETER_ECHOED_TIME)).getDataCopy();
    synchronise(serverTime, echoed);
}

bool TPeer::dispatchIncomingCommands()
{
    PEER_LOG(DEBUG, L"");
    if (collectingStats())
        mStatsGameLevel.dispatchIncomingCommandsCalled(now());
    if (mIncoming.empty())
        return false;
    // The message leaves the queue before it is handled, so a callback that disconnects and clears
    // the queues does not destroy the bytes being read.
    const Operation message = std::move(mIncoming.front());
    mIncoming.erase(mIncoming.begin());
    mBytesOfCurrentCommand = static_cast<int>(message.bytes.size());
    return deserializeOperation(message.bytes.data(), static_cast<int>(message.bytes.size()));
}

void TPeer::fetchServerTimestamp()
{
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING) {
        PEER_LOG(WARNING,
            L"called in a disconnected state. The peer can't fetch the servertime while disconnected and will ignore "
            L"this call. Please repeat it, when you are connected.");
        notifyStatus(StatusCode::SEND_FAILED);
        return;
    }
    sendPing();
}

void TPeer::disconnect()
{
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING)
        return;
    // Frames not yet sent and messages not yet dispatched are discarded, before the status is
    // raised.
    clearAllQueues();
    stopConnection();
    notifyStatus(StatusCode::DISCONNECTED);
}

void TPeer::clearAllQueues()
{
    mOutgoing.clear();
    mIncoming.clear();
}

} // namespace Nexus::Realtime::Internal
