/*
 * Carries a connection from connect() through the init handshake to teardown, and translates
 * between messages and listener calls. connect() resets the session and starts the connection
 * object, whose onConnect() callback builds the init message; the server's init response then
 * completes the handshake in initCallback(). Outgoing operations are serialized, encrypted on
 * request and handed to the transport's send(). Incoming messages enter at deserializeOperation(),
 * which splits off the header and picks a reader by type. Both directions use the key held in the
 * shared PeerData, which comes either from the key exchange or from the application.
 */
#include "libraries/ios/realtime/peer/PeerBase.h"

#include "libraries/ios/realtime/common/ANSIString.h"
#include "libraries/ios/realtime/common/BatchScope.h"
#include "libraries/ios/realtime/common/DeSerializerImplementation.h"
#include "libraries/ios/realtime/common/Serializer.h"
#include "libraries/ios/realtime/common/UTF8String.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/PayloadCipher.h"
#include "libraries/ios/realtime/peer/RealtimeListener.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "libraries/ios/realtime/peer/WrappingTime.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace Nexus::Realtime::Internal {

using Common::nByte;

namespace {
// The magic byte and the type byte. Neither is ever encrypted; the body starts right after them.
constexpr int MESSAGE_HEADER_SIZE = 2;
// A parameter needs at least its key byte and a type byte.
constexpr int SMALLEST_PARAMETER = 2;

// Reads `count` parameters (key byte, typed value) into `parameters`; false when the count is
// negative or larger than the bytes left can hold, or a value is refused.
bool readParameters(Common::Helpers::DeSerializerImplementation& reader, OperationParameters& parameters)
{
    short count = 0;
    // With 7 bytes left, 7 / 2 = 3 is the largest count accepted, so an impossible count fails
    // before the loop starts.
    if (!reader.readInt16(count) || count < 0 || count > reader.getRemaining() / SMALLEST_PARAMETER)
        return false;
    for (short i = 0; i < count; ++i) {
        nByte key = 0;
        Common::Object value;
        if (!reader.readByte(key) || !reader.readObject(value))
            return false;
        parameters.put(key, value);
    }
    return true;
}
} // namespace

PeerBase::PeerBase(PeerData& data, int connectionProtocol, int packageHeaderSize)
    : mData(data)
    , mConnectionProtocol(connectionProtocol)
    , mStatsIncoming(packageHeaderSize)
    , mStatsOutgoing(packageHeaderSize)
    , mPingResults(std::make_shared<PingResults>())
{
}

PeerBase::~PeerBase()
{
    if (mConnection)
        mConnection->stopConnection();
}

void PeerBase::notifyStatus(int statusCode)
{
    // Application code runs inside this scope. The listener is called without a null test, so it
    // must be set before any status can be raised.
    Common::MemoryManagement::ForeignCallScope foreign;
    mData.listener->onStatusChanged(statusCode);
}

// The state shown to the application differs from mState in two cases: CONNECTED (3) reads as
// INITIALIZING_APPLICATION (2) until the init response has set mInitDone, and ABORTING (6) reads
// as DISCONNECTING (4).
int PeerBase::getPeerState() const
{
    if (mState == PeerState::CONNECTED && !mInitDone)
        return PeerState::INITIALIZING_APPLICATION;
    if (mState == PeerState::ABORTING)
        return PeerState::DISCONNECTING;
    return mState;
}

void PeerBase::writeAppId(const Common::JString& appId)
{
    // The whole field is cleared first, so a shorter id leaves nothing of a longer earlier one.
    std::fill(mData.initMessage.begin() + INIT_APP_ID_OFFSET, mData.initMessage.end(), nByte { 0 });
    const Common::ANSIString narrow(appId.length() ? appId : Common::JString(L"Lite"));
    // A longer id is cut to INIT_APP_ID_SIZE bytes. For a shorter one, such as the 4 bytes of
    // "Lite", the zeros written above remain as padding.
    const std::size_t count = std::min<std::size_t>(narrow.size(), INIT_APP_ID_SIZE);
    std::copy(narrow.cstr(), narrow.cstr() + count, mData.initMessage.begin() + INIT_APP_ID_OFFSET);
}

// A true result means only that the attempt was started; success or failure is reported through
// onConnect(). mConnection is used without a null test, so it must exist by the time reset()
// returns.
bool PeerBase::connect(const Common::JString& address, const Common::JString& appId, const Common::Object& customData)
{
    PEER_LOG(INFO, L"address: %ls", address.cstr());
    if (!address.length()) {
        PEER_LOG(ERROR, L"failed: invalid parameters");
        return false;
    }
    if (mState != PeerState::DISCONNECTED) {
        PEER_LOG(ERROR, L"failed: Peer is already connected!");
        return false;
    }
    // The reset comes after the checks, so a refused call leaves a running connection untouched,
    // and before the new address and id are stored.
    reset();
    mServerAddress = address;
    writeAppId(appId);
    mAppId = appId.length() ? appId : Common::JString(L"Lite");
    // Kept for later, because the init message is not built until onConnect() knows the address
    // family.
    mCustomInitData = customData;
    if (!mConnection->startConnection(address)) {
        PEER_LOG(ERROR, L"failed: RealtimeConnect::startConnection() failed.");
        return false;
    }
    return true;
}

void PeerBase::reset()
{
    PEER_LOG(DEBUG, L"");
    cleanup();
    mPeerId = UNASSIGNED_PEER_ID;
    // One clock reading serves as both the time base and the challenge, so the two start equal for
    // each session.
    mTimeBase = mChallenge = now();
    mRoundTripTime = INITIAL_ROUND_TRIP_TIME;
    mSendInProgress = false;
    mServerTimeAvailable = false;
    mServerTimeOffset = 0;
}

void PeerBase::cleanup()
{
    mState = PeerState::DISCONNECTED;
    // A key from the key exchange belongs to one connection and goes with it. A key set by
    // initUserDataEncryption() has keyDerivedByPeer false, so it survives this and is still there
    // for the next connect().
    if (mData.keyDerivedByPeer)
        mData.clearKey();
    mKeyExchange.clear();
}

void PeerBase::stopConnection()
{
    if (mConnection)
        mConnection->stopConnection();
    cleanup();
    mTimeBase = mChallenge = now();
}

void PeerBase::onDisconnected()
{
    PEER_LOG(DEBUG, L"");
    // The teardown comes before the notification: mState is DISCONNECTED again when the listener
    // hears of it, so connect() would no longer refuse a new attempt as already connected.
    stopConnection();
    notifyStatus(StatusCode::DISCONNECTED);
}

// Without custom data the binary init message is sent as it is. With custom data the message is an
// HTTP-style POST request that carries the serialized data as its body. Data that cannot be
// serialized is logged and left out, and the connection goes on with the binary message.
void PeerBase::buildInitBuffer()
{
    if (mCustomInitData.getType() == Common::TypeCode::EG_NULL) {
        mInitBuffer.assign(mData.initMessage.begin(), mData.initMessage.end());
        return;
    }
    Common::Serializer serializer;
    if (!serializer.push(mCustomInitData)) {
        PEER_LOG(ERROR, L"failed due to a data type, not supported by protocol");
        mInitBuffer.assign(mData.initMessage.begin(), mData.initMessage.end());
        return;
    }
    const Common::UTF8String appId = mAppId.toUTF8String();
    const Common::UTF8String server = mServerAddress.toUTF8String();
    std::string text = "POST /?init=&app=";
    text.append(appId.cstr(), appId.byteSize());
    text += "&clientversion=4.1.12.0&protocol=BinaryV16&sid=";
    // The byte is promoted to int, so it appears as decimal digits: a value of 15 is written as
    // "15".
    text += std::to_string(mData.initMessage[INIT_SDK_ID_OFFSET]);
    if (mIPv6)
        text += "&IPv6";
    text += " HTTP/1.1\r\nHost: ";
    text.append(server.cstr(), server.byteSize());
    // The length counts the serialized data alone, not the request text: 20 bytes of data give
    // "Content-Length: 20". The empty line after it marks where the data begins.
    text += "\r\nContent-Length: " + std::to_string(serializer.getSize()) + "\r\n\r\n";
    mInitBuffer.assign(text.begin(), text.end());
    mInitBuffer.insert(mInitBuffer.end(), serializer.getData(), serializer.getData() + serializer.getSize());
}

void PeerBase::onConnect(int error)
{
    PEER_LOG(DEBUG, L"");
    if (error) {
        PEER_LOG(ERROR, L"%u", static_cast<unsigned>(error));
        // ABORTING is set first, so getPeerState() answers DISCONNECTING while the listener
        // handles CONNECT_FAILED. onDisconnected() then tears down and sends DISCONNECTED, so one
        // failed attempt produces two status calls.
        mState = PeerState::ABORTING;
        notifyStatus(StatusCode::CONNECT_FAILED);
        onDisconnected();
        return;
    }
    mIPv6 = mConnection->isIPv6();
    // The version byte depends on whether the connection uses IPv6, which is asked of the
    // connection only now. It must be written before buildInitBuffer() copies initMessage.
    mData.initMessage[INIT_VERSION_OFFSET]
        = static_cast<nByte>(mIPv6 ? (INIT_VERSION | INIT_VERSION_IPV6) : INIT_VERSION);
    buildInitBuffer();
}

void PeerBase::onSendCompleted(int error)
{
    // Cleared on failure too, since the send is over either way.
    mSendInProgress = false;
    if (!error)
        return;
    // Both conditions are taken before mState changes, because the status chosen below depends on
    // the old state. An error while connecting gives CONNECT_FAILED, and a reset or a network that
    // is down gives CONNECTION_LOST; both tear the connection down. Other errors give SEND_FAILED
    // and leave the connection up.
    const bool wasConnecting = mState == PeerState::CONNECTING;
    const bool lost = error == ConnectError::CONNECTION_RESET || error == ConnectError::NETWORK_DOWN;
    if (wasConnecting || lost)
        mState = PeerState::ABORTING;
    notifyStatus(wasConnecting ? StatusCode::CONNECT_FAILED
            : lost             ? StatusCode::CONNECTION_LOST
                               : StatusCode::SEND_FAILED);
    if (wasConnecting || lost)
        onDisconnected();
}

// Polls the connection first, then dispatches, then sends, so operations that the listener issues
// from its callbacks can go out in the same call. Each loop runs until the transport's method
// returns false.
void PeerBase::service(bool dispatch)
{
    serviceBasic();
    PEER_LOG(DEBUG, dispatch ? L"dispatch == true" : L"dispatch == false");
    if (dispatch)
        while (dispatchIncomingCommands()) { }
    while (sendOutgoingCommands()) { }
}

void PeerBase::serviceBasic()
{
    if (mConnection)
        mConnection->poll();
    std::vector<PingResults::Result> results;
    {
        // Pings share this list under the mutex. The results are swapped out under the lock and
        // delivered after it is released, so the listener never runs while it is held and may
        // start another ping from its callback.
        std::lock_guard<std::mutex> lock(RegionPing::resultsMutex());
        results.swap(mPingResults->results);
    }
    Common::MemoryManagement::ForeignCallScope foreign;
    for (const PingResults::Result& result : results)
        mData.listener->onPingResponse(result.address, static_cast<unsigned>(result.pingMs));
}

bool PeerBase::pingServer(const Common::JString& address, int pingCount)
{
    // The result says nothing about the measured times. Those arrive in mPingResults and reach the
    // listener from serviceBasic(), so the peer must be serviced for them to be seen.
    return RegionPing::start(mConnectionProtocol, address, pingCount, mPingResults);
}

// A true result means the message was handed to send(), which reports nothing back; it does not
// confirm delivery.
bool PeerBase::opCustom(
    const OperationRequest& request, bool sendReliable, nByte channelId, bool encrypt, nByte messageType)
{
    if (encrypt && !mData.isEncryptionAvailable) {
        PEER_LOG(ERROR, L"failed - exchange keys first to enable encryption!");
        return false;
    }
    // This tests mState, not getPeerState(), so operations are accepted once the state is
    // CONNECTED even if the init response is still outstanding.
    if (mState != PeerState::CONNECTED) {
        PEER_LOG(ERROR, L"failed - call Connect() first!");
        return false;
    }
    // Valid channels run from 0 to channelCount - 1: with 2 channels, 0 and 1 pass and 2 is
    // refused.
    if (channelId >= mData.channelCount) {
        PEER_LOG(ERROR, L"failed - channelId %d is out of channel-count bounds %d-%d)", static_cast<int>(channelId), 0,
            mData.channelCount - 1);
        return false;
    }
    std::vector<nByte> message;
    if (!serializeOperation(request, encrypt, messageType, message) || message.empty())
        return false;
    send(sendReliable ? CommandType::SEND_RELIABLE : CommandType::SEND_UNRELIABLE, message.data(),
        static_cast<int>(message.size()), channelId);
    return true;
}

// The body is the operation code, a two-byte parameter count, then a key byte and a typed value
// for each parameter. It is serialized completely before the header is put in front. A
// serialization failure leaves `message` untouched, while an encryption failure empties it, so
// callers must go by the return value.
bool PeerBase::serializeOperation(
    const OperationRequest& request, bool encrypt, nByte messageType, std::vector<nByte>& message)
{
    PEER_LOG(DEBUG, L"");
    Common::Serializer serializer;
    Common::Helpers::SerializerImplementation& writer = serializer.getImplementation();
    const Common::Hashtable& parameters = request.getParameters().getHashtable();
    // Room for the code (1 byte) and the count (2 bytes), which the two raw writes below fill.
    if (!writer.extendInternalBuffer(3))
        return false;
    writer.write(request.getOperationCode());
    writer.write(static_cast<short>(parameters.getSize()));
    for (unsigned int i = 0; i < parameters.getSize(); ++i) {
        const nByte key = Common::ValueObject<nByte>(parameters.getKeys().getElementAt(i)).getDataCopy();
        if (!writer.extendInternalBuffer(1)) {
            PEER_LOG(ERROR, L"failed due to a data type, not supported by protocol");
            return false;
        }
        writer.write(key);
        if (!writer.serialize(parameters.getValueAt(i), true)) {
            PEER_LOG(ERROR, L"failed due to a data type, not supported by protocol");
            return false;
        }
    }
    message = { MessageType::MAGIC, messageType };
    if (encrypt && mData.isEncryptionAvailable && mData.encryptionKey) {
        std::vector<nByte> cipher;
        if (!PayloadCipher::encrypt(*mData.encryptionKey, serializer.getData(), serializer.getSize(), cipher)) {
            PEER_LOG(ERROR, L"failed: the body could not be encrypted; nothing was sent");
            message.clear();
            return false;
        }
        // The flag is set only once the ciphertext exists, and it tells the receiver to decrypt:
        // type 6 becomes 0x86. An operation without parameters has a 3-byte body, which encrypts
        // to 16 bytes and makes a message of 18.
        message[1] = static_cast<nByte>(messageType | MessageType::ENCRYPTED);
        message.insert(message.end(), cipher.begin(), cipher.end());
    } else
        message.insert(message.end(), serializer.getData(), serializer.getData() + serializer.getSize());
    return true;
}

bool PeerBase::deserializeOperation(const nByte* bytes, int length)
{
    PEER_LOG(DEBUG, L"");
    if (!bytes || length < MESSAGE_HEADER_SIZE) {
        PEER_LOG(ERROR, L"failed: UDP/TCP data too short! %d", length);
        return false;
    }
    if (bytes[0] != MessageType::MAGIC) {
        PEER_LOG(ERROR, L"failed: MagicNumber should be 0xF3, but it is %X ", static_cast<unsigned>(bytes[0]));
        return false;
    }
    // The top bit is the encryption flag and the lower seven are the type: 0x83 is an encrypted
    // operation response (3), 0x04 a plain event.
    const nByte type = bytes[1] & static_cast<nByte>(~MessageType::ENCRYPTED);
    const bool encrypted = (bytes[1] & MessageType::ENCRYPTED) != 0;
    PEER_LOG(DEBUG, L"bodyBuff: %d, msgType: %d (event = %d)", length, static_cast<int>(type),
        static_cast<int>(MessageType::EVENT));
    switch (type) {
    case MessageType::INIT_RESPONSE:
        initCallback();
        return true;
    case MessageType::OPERATION_RESPONSE:
    case MessageType::INTERNAL_OPERATION_RESPONSE:
        // Both response types have the same layout. The type is passed on because it decides
        // whether the listener or the peer itself handles the answer.
        return deserializeOperationResponse(bytes + MESSAGE_HEADER_SIZE, length - MESSAGE_HEADER_SIZE, encrypted, type);
    case MessageType::EVENT:
        return deserializeEvent(bytes + MESSAGE_HEADER_SIZE, length - MESSAGE_HEADER_SIZE, encrypted);
    default:
        // Types 0, 2, 5, 6 and above 7 are consumed silently.
        return true;
    }
}

// A plain body stays where it is, without a copy. An encrypted one is decrypted into `buffer`, and
// `body` and `length` are redirected to it, so the caller must keep `buffer` alive and unchanged
// for as long as it reads. `function` makes the log lines name the calling reader.
bool PeerBase::plainBody(
    const nByte*& body, int& length, bool encrypted, std::vector<nByte>& buffer, const char* function)
{
    if (!encrypted)
        return true;
    if (!mData.encryptionKey) {
        logger().log(Common::DebugLevel::ERROR, __FILE__, function, true, __LINE__,
            L"failed: received an encrypted message without a key; dropped");
        return false;
    }
    if (!PayloadCipher::decrypt(*mData.encryptionKey, body, length, buffer)) {
        logger().log(Common::DebugLevel::ERROR, __FILE__, function, true, __LINE__,
            L"failed: an encrypted message did not decrypt (%d bytes); dropped", length);
        return false;
    }
    body = buffer.data();
    length = static_cast<int>(buffer.size());
    return true;
}

bool PeerBase::deserializeOperationResponse(const nByte* body, int length, bool encrypted, nByte type)
{
    std::vector<nByte> plain;
    if (!plainBody(body, length, encrypted, plain, "deserializeOperationResponse"))
        return false;
    nByte code = 0;
    short returnCode = 0;
    Common::Object debug;
    OperationParameters parameters;
    Common::Helpers::DeSerializerImplementation reader(body, length);
    // The reads follow the order on the wire: code, return code, debug value, parameters. The
    // first one that fails ends the chain, and nothing has been counted or reported by then.
    if (!reader.readByte(code) || !reader.readInt16(returnCode) || !reader.readObject(debug)
        || !readParameters(reader, parameters)) {
        PEER_LOG(ERROR, L"failed: the operation response of %d bytes could not be read; dropped", length);
        return false;
    }
    // The debug value may be of another type, such as null; it then counts as an empty message,
    // not as an error.
    const Common::JString debugMessage = debug.getType() == Common::TypeCode::STRING
        ? Common::ValueObject<Common::JString>(debug).getDataCopy()
        : Common::JString();
    const OperationResponse response(code, returnCode, debugMessage, parameters);
    if (collectingStats())
        mStatsGameLevel.countResult(mBytesOfCurrentCommand);
    const int start = now();
    // Internal answers do not reach onOperationResponse(). The two known codes are handled by the
    // peer, and other codes are ignored.
    if (type == MessageType::INTERNAL_OPERATION_RESPONSE) {
        if (code == OPERATION_KEY_EXCHANGE)
            deriveSharedKey(response);
        else if (code == OPERATION_SERVER_TIME)
            onServerTimeResponse(response);
    } else {
        Common::MemoryManagement::ForeignCallScope foreign;
        mData.listener->onOperationResponse(response);
    }
    // Tested again after the handler has run, since application code may have switched the
    // statistics meanwhile.
    if (collectingStats())
        mStatsGameLevel.timeForResponseCallback(code, elapsed(now(), start));
    return true;
}

bool PeerBase::deserializeEvent(const nByte* body, int length, bool encrypted)
{
    std::vector<nByte> plain;
    if (!plainBody(body, length, encrypted, plain, "deserializeEvent"))
        return false;
    nByte code = 0;
    OperationParameters parameters;
    Common::Helpers::DeSerializerImplementation reader(body, length);
    // An event has no return code or debug value; the parameters follow its code directly.
    if (!reader.readByte(code) || !readParameters(reader, parameters)) {
        PEER_LOG(ERROR, L"failed: the event of %d bytes could not be read; dropped", length);
        return false;
    }
    const EventData event(code, parameters);
    if (collectingStats())
        mStatsGameLevel.countEvent(mBytesOfCurrentCommand);
    const int start = now();
    {
        Common::MemoryManagement::ForeignCallScope foreign;
        mData.listener->onEvent(event);
    }
    if (collectingStats())
        mStatsGameLevel.timeForEventCallback(code, elapsed(now(), start));
    return true;
}

void PeerBase::initCallback()
{
    PEER_LOG(DEBUG, L"< read init");
    // Set before the notification, so that a listener asking for the peer state on CONNECTED no
    // longer gets INITIALIZING_APPLICATION. The server time is also requested before the listener
    // is told.
    mInitDone = true;
    fetchServerTimestamp();
    notifyStatus(StatusCode::CONNECTED);
}

// Moves the average an eighth of the way towards the sample; the variance keeps three quarters of
// its value and gains a quarter of the sample's distance from the new average. From 300 and 0, a
// sample of 380 gives 300 + 80 / 8 = 310 and then 70 / 4 = 17. Negative samples are ignored.
void PeerBase::updateRoundTripTimeAndVariance(int sample)
{
    PEER_LOG(DEBUG, L"");
    if (sample < 0)
        return;
    // In 64 bits, kept within int: a sample from a server may be any int. The results equal the
    // int32 ones wherever those do not overflow.
    const long long roundTrip = mRoundTripTime + (static_cast<long long>(sample) - mRoundTripTime) / 8;
    const long long variance = std::llabs(sample - roundTrip) / 4 + (3LL * mRoundTripTimeVariance) / 4;
    mRoundTripTime = static_cast<int>(std::clamp<long long>(roundTrip, 0, INT_MAX));
    mRoundTripTimeVariance = static_cast<int>(std::clamp<long long>(variance, 0, INT_MAX));
}

bool PeerBase::sendKeyExchangeRequest()
{
    // From here until the answer arrives, opCustom() refuses encrypted operations. A key already
    // in place is not removed yet, so encrypted messages still arriving can be read with it.
    mData.isEncryptionAvailable = false;
    const bool drawn = mFixedExponent.empty() ? mKeyExchange.generate() : mKeyExchange.setExponent(mFixedExponent);
    const std::vector<nByte> publicValue = drawn ? mKeyExchange.publicValue() : std::vector<nByte>();
    if (publicValue.empty()) {
        PEER_LOG(ERROR, L"failed: no key-exchange value could be computed");
        mKeyExchange.clear();
        return false;
    }
    OperationParameters parameters;
    parameters.getHashtable().put(PARAMETER_PUBLIC_KEY, publicValue.data(), static_cast<int>(publicValue.size()));
    // Sent reliably on channel 0 and unencrypted, because the server needs this value before it
    // can compute the shared key.
    return opCustom(
        OperationRequest(OPERATION_KEY_EXCHANGE, parameters), true, 0, false, MessageType::INTERNAL_OPERATION);
}

void PeerBase::deriveSharedKey(const OperationResponse& response)
{
    if (response.getReturnCode() != 0) {
        PEER_LOG(ERROR, L"establishing encryption keys failed. The server answered %d",
            static_cast<int>(response.getReturnCode()));
        mKeyExchange.clear();
        notifyStatus(StatusCode::ENCRYPTION_FAILED);
        return;
    }
    const Common::Object value = response.getParameterForCode(PARAMETER_PUBLIC_KEY);
    // Only a one-dimensional byte array is accepted. A missing parameter comes back as the null
    // Object and, like a wrong type, leaves size 0 and a null pointer, which ends in
    // ENCRYPTION_FAILED below.
    const bool isBytes = value.getType() == Common::TypeCode::BYTE && value.getDimensions() == 1;
    const int size = isBytes ? value.getElementCount() : 0;
    const auto* bytes = isBytes ? static_cast<const nByte*>(value.getData()) : nullptr;
    const std::optional<PayloadKey> key = bytes ? mKeyExchange.deriveKey(bytes, size) : std::nullopt;
    // The exchange state serves one answer only, so it is dropped whether or not a key came out;
    // the derived key is already held in `key`.
    mKeyExchange.clear();
    if (!key) {
        PEER_LOG(ERROR,
            L"establishing encryption keys failed. Server's public key is NULL or has an unexpected size. Keysize is "
            L"%d",
            size);
        notifyStatus(StatusCode::ENCRYPTION_FAILED);
        return;
    }
    // The old key goes first, then the new key and its flags are set, and only then is the
    // listener told, so it can send encrypted operations from that very callback.
    mData.clearKey();
    mData.encryptionKey = key;
    mData.keyDerivedByPeer = true;
    mData.isEncryptionAvailable = true;
    notifyStatus(StatusCode::ENCRYPTION_ESTABLISHED);
}

void PeerBase::initUserDataEncryption(const std::vector<nByte>& secret)
{
    PayloadKey key {};
    // Only the first 32 bytes are used: a 40-byte secret loses its last 8. A shorter one is
    // refused before clearKey(), so the current key stays in force.
    if (secret.size() < key.size()) {
        PEER_LOG(
            ERROR, L"failed: a secret of %d bytes is too short (32 needed); refused", static_cast<int>(secret.size()));
        return;
    }
    std::copy(secret.begin(), secret.begin() + static_cast<std::ptrdiff_t>(key.size()), key.begin());
    mData.clearKey();
    mData.encryptionKey = key;
    mData.keyDerivedByPeer = false;
    mData.isEncryptionAvailable = true;
}

void PeerBase::resetTrafficStats()
{
    // The counters are replaced by new ones; the package header size is a constructor argument and
    // has to be carried over from the old ones.
    mStatsIncoming = TrafficStatsCounter(mStatsIncoming.getPackageHeaderSize());
    mStatsOutgoing = TrafficStatsCounter(mStatsOutgoing.getPackageHeaderSize());
    mStatsGameLevel = TrafficStatsGameLevelCounter();
    mData.trafficStatsElapsedMs = 0;
    // collectingStats() tests for a nonzero start time, so setting it here also turns collection
    // on if it was off.
    mData.trafficStatsStartMs = now();
}

Common::JString PeerBase::vitalStatsToString(bool all) const
{
    // Adds the running period to the time already accumulated, or nothing when collection is off.
    // With 5000 ms accumulated and 2500 ms running the sum is 7500, printed below as 7 sec because
    // the division drops the rest.
    const int statsElapsed = wrapAdd(
        mData.trafficStatsElapsedMs, mData.trafficStatsStartMs ? elapsed(now(), mData.trafficStatsStartMs) : 0);
    Common::JString text(L"Rtt(variance): ");
    text += mRoundTripTime;
    text += L"(";
    text += mRoundTripTimeVariance;
    text += L"). Ms since last receive: ";
    text += elapsed(now(), mTimestampOfLastReceive);
    text += L". Stats elapsed: ";
    text += statsElapsed / 1000;
    text += L"sec. ";
    text += mStatsGameLevel.toStringVitalStats();
    if (all) {
        text += L"Incoming: ";
        mStatsIncoming.toString(text);
        text += L". Outgoing: ";
        mStatsOutgoing.toString(text);
    }
    return text;
}

} // namespace Nexus::Realtime::Internal
