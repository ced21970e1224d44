/*
 * Runs a reliable-UDP connection on the client side: handshake, numbered channels,
 * acknowledgements, resends, fragments and disconnect. Outgoing commands are numbered and queued
 * per channel, then sendOutgoingCommands packs them into one package, and reliable ones stay in
 * mSentReliable until executeAck or a resend removes them. Incoming packages are checked as a
 * whole in onReceiveData, executed command by command, and their messages wait sorted in the
 * channel until dispatchIncomingCommands hands over one per call. mState decides which of these
 * steps apply, and an empty mChannels means that there is no connection to work on. mCurrentTime
 * is refreshed when a package is started or received, and the timeouts are measured against it.
 */
#include "libraries/ios/realtime/peer/EnetPeer.h"

#include "libraries/ios/realtime/peer/EnetConnect.h"
#include "libraries/ios/realtime/peer/RealtimeListener.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "libraries/ios/realtime/peer/WrappingTime.h"

#include <algorithm>
#include <climits>

namespace Nexus::Realtime::Internal {

using Common::nByte;

namespace {
constexpr int UDP_PROTOCOL = 0;

// How far `number` lies ahead of `base`, in 64 bits (hostile numbers near the int limits).
long long ahead(int number, int base)
{
    // Both operands are widened before subtracting: INT_MIN minus 1 would overflow an int, while
    // here it gives -2147483649. Callers compare the result with 0, 1 or MAX_SEQUENCE_AHEAD.
    return static_cast<long long>(number) - static_cast<long long>(base);
}

// Keeps the queue in ascending key order, which the dispatch code relies on when it looks at the
// front. With keys 3, 5, 9 stored, a 7 goes in before the 9. Callers reject duplicates first, and
// the command's payload is moved out of the caller's object.
template <class Key> void insertSorted(std::vector<EnetCommand>& queue, EnetCommand&& command, Key key)
{
    auto position = std::find_if(
        queue.begin(), queue.end(), [&](const EnetCommand& stored) { return key(stored) >= key(command); });
    queue.insert(position, std::move(command));
}
} // namespace

EnetPeer::EnetPeer(PeerData& data)
    : PeerBase(data, UDP_PROTOCOL, PACKAGE_HEADER_SIZE)
{
    // Places the last restart one full timeout in the past, so that the first receive error
    // restarts the socket in onReceiveData instead of counting as a second failure and aborting.
    mLastSocketRestart = wrapAdd(now(), -mData.disconnectTimeout);
}

std::shared_ptr<RealtimeConnect> EnetPeer::createConnection(RealtimeConnectListener& listener)
{
    return std::make_shared<EnetConnect>(listener);
}

int EnetPeer::localTime() const
{
    // This clock is written into each package header and comes back in acknowledgements, so a
    // round trip is a difference of two of its readings and needs no agreement with the server's
    // clock.
    return elapsed(now(), mTimeBase);
}

bool EnetPeer::connect(const Common::JString& address, const Common::JString& appId, const Common::Object& customData)
{
    // Create a connection only when none is held; an existing one is used again. It must exist
    // before the base class starts connecting.
    if (!mConnection)
        mConnection = createConnection(*this);
    return PeerBase::connect(address, appId, customData);
}

void EnetPeer::reset()
{
    PeerBase::reset();
    // One entry more than the user channels: with a channelCount of 2, indexes 0 and 1 are user
    // channels and index 2 is the control channel. Assigning fresh entries also restarts the
    // sequence numbers and the in-flight byte counts, which must match a new connection.
    mChannels.assign(static_cast<std::size_t>(mData.channelCount) + 1, EnetChannel());
    mPackage.clear();
    mTimeOfLastAck = 0;
}

// Leaves mChannels empty, the sign that other methods test: channelFor returns null, sending stops
// in startPackageWithAcks and the queue counters return -1. Pointers and references to channels
// are invalid afterwards.
void EnetPeer::cleanup()
{
    mPackage.clear();
    mChannels.clear();
    mAcks.clear();
    mSentReliable.clear();
    PeerBase::cleanup();
}

// Discards all waiting commands but keeps the channels and their sequence numbers, so the
// disconnect command queued next continues the numbering of its channel.
void EnetPeer::clearAllQueues()
{
    mAcks.clear();
    mSentReliable.clear();
    for (EnetChannel& channel : mChannels) {
        // The sent list is gone, so no acknowledgement can subtract these bytes any more; a stale
        // count would keep the send window closed.
        channel.reliableBytesInFlight = 0;
        channel.incomingReliable.clear();
        channel.incomingUnreliable.clear();
        channel.outgoingReliable.clear();
        channel.outgoingUnreliable.clear();
    }
}

// Maps a wire channel id to its entry, or null when there are no channels or the id is out of
// range. Id 255 means the last entry, and so does the id equal to channelCount, which
// fetchServerTimestamp uses. The pointer is valid until mChannels is assigned or cleared.
EnetChannel* EnetPeer::channelFor(nByte channelId)
{
    if (mChannels.empty())
        return nullptr;
    if (channelId == EnetLayout::CONTROL_CHANNEL)
        return &mChannels.back();
    if (channelId < mChannels.size())
        return &mChannels[channelId];
    return nullptr;
}

void EnetPeer::onConnect(int error)
{
    PeerBase::onConnect(error);
    // After an error there is no socket to speak on, and an established connection must not start
    // a second handshake.
    if (error != 0 || mState == PeerState::CONNECTED)
        return;
    // With a null payload, the length argument carries the channel count for the connect payload
    // rather than a byte count.
    EnetCommand connect = EnetCommand::create(EnetCommandType::CT_CONNECT, nullptr, mData.channelCount, mState);
    if (collectingStats())
        mStatsOutgoing.countControlCommand(connect.commandLength);
    queueOutgoingReliableCommand(std::move(connect));
    // execute() answers a verify-connect with the init message only in this state, so it has to be
    // set before the server's reply is processed.
    mState = PeerState::CONNECTING;
}

// Number 0 marks a new command, which gets the next number of its channel; any other number marks
// a resend, which keeps the one it had so that the receiver can recognise a duplicate. The command
// is only queued here and leaves with a later sendOutgoingCommands. Without a channel it is
// dropped with a log entry.
void EnetPeer::queueOutgoingReliableCommand(EnetCommand command)
{
    EnetChannel* channel = channelFor(command.channelId);
    if (!channel) {
        PEER_LOG(ERROR, L"channels are NULL");
        return;
    }
    if (command.reliableSequenceNumber == 0) {
        command.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
        channel->outgoingReliable.push_back(std::move(command));
    } else {
        // A resend takes its place in the stream, ahead of later commands the window holds back.
        auto& queue = channel->outgoingReliable;
        // Copied out because the command is moved in the same call that searches the queue. With 7
        // and 8 waiting, a resent 5 goes in front of the 7.
        const int number = command.reliableSequenceNumber;
        queue.insert(std::find_if(queue.begin(), queue.end(),
                         [&](const EnetCommand& stored) { return ahead(stored.reliableSequenceNumber, number) > 0; }),
            std::move(command));
    }
    // The test is for equality, so the warning comes when the queue reaches the limit and not
    // again for each command added beyond it.
    if (channel->outgoingReliable.size() == mData.warnOutgoingReliable) {
        PEER_LOG(WARNING,
            L"WARNING! There are %d outgoing messages waiting in the local sendQueue (RealtimePeer reliable commands)!",
            static_cast<int>(channel->outgoingReliable.size()));
        notifyStatus(StatusCode::OUTGOING_RELIABLE_QUEUE_WARNING);
    }
}

// An unreliable command carries two numbers: the last reliable number given out on its channel and
// its own running number. After reliable 4, two of them may go out as (4, 9) and (4, 10). The
// receiver can then hold them until reliable 4 is dispatched, as dispatchChannel does for incoming
// ones.
void EnetPeer::queueOutgoingUnreliableCommand(EnetCommand command)
{
    EnetChannel* channel = channelFor(command.channelId);
    if (!channel) {
        PEER_LOG(ERROR, L"channels are NULL");
        return;
    }
    // Read without incrementing: an unreliable command refers to the reliable stream but takes no
    // place in it, so losing it leaves no gap there.
    command.reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
    command.unreliableSequenceNumber = ++channel->outgoingUnreliableSequenceNumber;
    channel->outgoingUnreliable.push_back(std::move(command));
    if (channel->outgoingUnreliable.size() == mData.warnOutgoingUnreliable) {
        PEER_LOG(WARNING,
            L"WARNING! There are %d outgoing messages waiting in the local sendQueue (RealtimePeer unreliable "
            L"commands)!",
            static_cast<int>(channel->outgoingUnreliable.size()));
        notifyStatus(StatusCode::OUTGOING_UNRELIABLE_QUEUE_WARNING);
    }
}

// The acknowledgement repeats the channel, the number and the sent time of the package that
// carried the command. Number and channel together identify the command, since each channel counts
// for itself, and the returned time lets the sender measure the round trip.
void EnetPeer::queueOutgoingAcknowledgement(const EnetCommand& command)
{
    EnetCommand ack = EnetCommand::create(EnetCommandType::CT_ACK, nullptr, 0, mState);
    ack.channelId = command.channelId;
    ack.ackReceivedReliableSequenceNumber = command.reliableSequenceNumber;
    ack.ackReceivedSentTime = command.serverSentTime;
    mAcks.push_back(std::move(ack));
    // Counted when queued, not when written into a package.
    if (collectingStats())
        mStatsOutgoing.countControlCommand(EnetLayout::ACK_SIZE);
    if (mAcks.size() == mData.warnOutgoingAcks) {
        PEER_LOG(WARNING, L"WARNING! There are %d outgoing acknowledgements waiting in the queue!",
            static_cast<int>(mAcks.size()));
        notifyStatus(StatusCode::OUTGOING_ACKS_QUEUE_WARNING);
    }
}

// Long payloads are handed to sendInFragments and travel as reliable fragments whatever
// commandType says. Everything else becomes one command, whose flags, set by create for its type,
// choose the queue. Nothing reaches the socket until sendOutgoingCommands runs.
void EnetPeer::send(nByte commandType, const nByte* bytes, int length, nByte channelId)
{
    PEER_LOG(DEBUG, L"cType: %d payloadSize: %d", static_cast<int>(commandType), length);
    // True also covers a missing channel, where the payload has been dropped, so nothing more may
    // be queued here.
    if (sendInFragments(bytes, length, channelId))
        return;
    EnetCommand command = EnetCommand::create(commandType, bytes, length, mState);
    command.channelId = channelId;
    if (collectingStats()) {
        if (command.isReliable())
            mStatsOutgoing.countReliableCommand(command.commandLength);
        else
            mStatsOutgoing.countUnreliableCommand(command.commandLength);
        mStatsGameLevel.countOperation(command.commandLength);
    }
    if (command.commandFlags == EnetCommandFlag::RELIABLE)
        queueOutgoingReliableCommand(std::move(command));
    else
        queueOutgoingUnreliableCommand(std::move(command));
}

// Returns false when the payload fits one command and the caller has to send it. Otherwise it is
// cut into pieces that are queued as consecutive reliable commands of one channel, each describing
// the whole series so that the receiver can assemble them in any order of arrival.
bool EnetPeer::sendInFragments(const nByte* bytes, int length, nByte channelId)
{
    if (!bytes || length <= FRAGMENT_SIZE)
        return false;
    EnetChannel* channel = channelFor(channelId);
    if (!channel) {
        PEER_LOG(ERROR, L"channels are NULL");
        return true;
    }
    // Rounds up. If FRAGMENT_SIZE were 1000, 2500 bytes would give (2500 + 999) / 1000 = 3
    // fragments, at offsets 0, 1000 and 2000 with sizes 1000, 1000 and 500.
    const int fragmentCount = (length + FRAGMENT_SIZE - 1) / FRAGMENT_SIZE;
    // This is the number that the queue call below gives to fragment 0, so fragment k gets start +
    // k. With a start of 8, three fragments are 8, 9 and 10. Nothing else may take a number on
    // this channel during the loop, because the receiving side checks this relation.
    const int start = channel->outgoingReliableSequenceNumber + 1;
    PEER_LOG(DEBUG, L"payload will be sent in %d fragments", fragmentCount);
    for (int k = 0; k < fragmentCount; ++k) {
        const int offset = k * FRAGMENT_SIZE;
        const int size = std::min(length - offset, FRAGMENT_SIZE);
        EnetCommand fragment = EnetCommand::create(EnetCommandType::CT_SENDFRAGMENT, bytes + offset, size, mState);
        fragment.channelId = channelId;
        fragment.startSequenceNumber = start;
        fragment.fragmentCount = fragmentCount;
        fragment.fragmentNumber = k;
        fragment.totalLength = length;
        fragment.fragmentOffset = offset;
        if (collectingStats()) {
            mStatsOutgoing.countFragmentCommand(fragment.commandLength);
            mStatsGameLevel.countOperation(fragment.commandLength);
        }
        queueOutgoingReliableCommand(std::move(fragment));
    }
    return true;
}

// Begins a package with zeros in place of the header, which finishPackage fills once the command
// count is known. The CRC field must still be zero when the checksum is computed. One time is
// taken for the whole package, so the header and the sent times of its commands agree.
void EnetPeer::startPackage()
{
    mPackage.clear();
    mPackage.reserve(MAX_PACKAGE);
    mPackage.resize(mData.crcEnabled ? PACKAGE_HEADER_SIZE + CRC_SIZE : PACKAGE_HEADER_SIZE, 0);
    mCommandsInPackage = 0;
    mCurrentTime = localTime();
}

// Moves commands from the front of the queue into the package until the package or the send window
// is full. Returns how many are left waiting for room, which tells sendOutgoingCommands whether
// another package is worthwhile. A null window means no limit on bytes in flight.
int EnetPeer::serializeToBuffer(std::vector<EnetCommand>& queue, EnetChannel* window)
{
    PEER_LOG(DEBUG, L"");
    std::size_t written = 0;
    bool windowFull = false;
    for (; written < queue.size(); ++written) {
        EnetCommand& command = queue[written];
        // The package must stay below MAX_PACKAGE; a command that would bring it to exactly that
        // size waits for the next one.
        if (static_cast<int>(mPackage.size()) + command.commandLength >= MAX_PACKAGE) {
            PEER_LOG(DEBUG, L"udp package is full. Commands in Package: %d . Commands left in queue: %d",
                mCommandsInPackage, static_cast<int>(queue.size() - written));
            break;
        }
        // The window holds back first transmissions only: a resend has a sent count above 0 and
        // passes, as later messages depend on it. A channel with nothing in flight may send one
        // command of any size, otherwise a command larger than the window would wait forever.
        // Stopping at the first held command keeps the order of the stream.
        if (window && command.isReliable() && command.commandSentCount == 0 && window->reliableBytesInFlight > 0
            && window->reliableBytesInFlight + command.commandLength > SEND_WINDOW_BYTES) {
            windowFull = true;
            break;
        }
        command.write(mPackage);
        ++mCommandsInPackage;
        // Unreliable commands are finished once written. Reliable ones get their send time, count
        // and timeout here, before the copy is stored, because checkResends works from that copy.
        if (command.isReliable()) {
            command.commandSentTime = mCurrentTime;
            ++command.commandSentCount;
            // Zero marks a first transmission. With a round-trip time of 100 and a variance of 20
            // the timeout is 180, if that is above the floor. Later transmissions keep it until
            // the sent count exceeds resendDoublingOffset + 1: with an offset of 2, the second and
            // third keep 180 and the fourth waits 360. Capping at INT_MAX / 2 before doubling
            // prevents overflow.
            if (command.roundTripTimeout == 0) {
                command.firstSentTime = mCurrentTime;
                // A floor: on a quiet link the round-trip time and variance reach 0, and a timeout
                // of 0 (which doubling keeps at 0) would resend on every call until the retry
                // limit ends a healthy connection.
                command.roundTripTimeout = static_cast<int>(std::clamp<long long>(
                    mRoundTripTime + 4LL * mRoundTripTimeVariance, MIN_RESEND_TIMEOUT, INT_MAX / 2));
            } else if (command.commandSentCount > mData.resendDoublingOffset + 1)
                command.roundTripTimeout = std::min(command.roundTripTimeout, INT_MAX / 2) * 2;
            // The first command in an empty list sets the next check; while others are waiting,
            // the deadline of the front one stays in force.
            if (mSentReliable.empty())
                mNextTimeoutCheck = wrapAdd(command.commandSentTime, command.roundTripTimeout);
            // Balanced by the subtraction in removeSentReliableCommand, which uses the same
            // commandLength.
            if (EnetChannel* channel = channelFor(command.channelId))
                channel->reliableBytesInFlight += command.commandLength;
            mSentReliable.push_back(command);
            if (mSentReliable.size() == mData.warnSentReliable) {
                PEER_LOG(WARNING, L"WARNING! There are %d sent reliable messages waiting for their acknowledgement!",
                    static_cast<int>(mSentReliable.size()));
                notifyStatus(StatusCode::SENT_RELIABLE_QUEUE_WARNING);
            }
        }
    }
    // Written commands are removed together after the loop, so the indexes stay valid while it
    // runs.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(written));
    // A closed window reports 0, because only an acknowledgement opens it and another package
    // would not help. With five queued, three written and no room left, the result is 2.
    return windowFull ? 0 : static_cast<int>(queue.size());
}

// Uses the same id mapping as channelFor, for a const peer. An unknown channel or a peer without
// channels reports 0 bytes.
int EnetPeer::getReliableBytesInFlight(nByte channelId) const
{
    if (mChannels.empty())
        return 0;
    if (channelId == EnetLayout::CONTROL_CHANNEL)
        return mChannels.back().reliableBytesInFlight;
    return channelId < mChannels.size() ? mChannels[channelId].reliableBytesInFlight : 0;
}

// A disconnect whose acknowledgement never comes is complete all the same: the server forgets
// the connection as soon as it hears the disconnect and answers its repeats with nothing, so a
// lost acknowledgement must not turn a deliberate disconnect (a server switch) into a time-out.
void EnetPeer::completeUnacknowledgedDisconnect()
{
    PEER_LOG(INFO, L"DISCONNECT COMPLETE (not acknowledged)");
    // The connection is stopped before the status goes out, in the same order as for an
    // acknowledged disconnect.
    stopConnection();
    notifyStatus(StatusCode::DISCONNECTED);
}

// True when the connection goes on.
bool EnetPeer::checkResends()
{
    // The total time since the first transmission is checked first and for every command,
    // independent of the resend timeouts. ABORTING is set before disconnect() so that it closes at
    // once instead of waiting for another acknowledgement. disconnect() also empties the list
    // being walked, so the function must return right after it.
    for (const EnetCommand& command : mSentReliable)
        if (elapsed(mCurrentTime, command.firstSentTime) > mData.disconnectTimeout) {
            if (mState == PeerState::DISCONNECTING) {
                completeUnacknowledgedDisconnect();
                return false;
            }
            PEER_LOG(INFO, L"disconnect due to retry timeout (max retry time) time: %d first send: %d", mCurrentTime,
                command.firstSentTime);
            mState = PeerState::ABORTING;
            notifyStatus(StatusCode::TIMEOUT_DISCONNECTED);
            disconnect();
            return false;
        }
    // Cheap way out: nothing is searched until the deadline of the oldest list entry has passed.
    if (mSentReliable.empty() || elapsed(mCurrentTime, mNextTimeoutCheck) <= 0)
        return true;
    PEER_LOG(DEBUG, L"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(mSentReliable.size()));
    for (const EnetCommand& command : mSentReliable) {
        if (elapsed(mCurrentTime, command.commandSentTime) <= command.roundTripTimeout)
            continue;
        // With an allowance of 5, a command that has been sent six times and times out again ends
        // the connection.
        if (command.commandSentCount > mData.sentCountAllowance) {
            if (mState == PeerState::DISCONNECTING) {
                completeUnacknowledgedDisconnect();
                return false;
            }
            PEER_LOG(INFO, L"disconnect due to retry timeout (max retry count)");
            mState = PeerState::ABORTING;
            notifyStatus(StatusCode::TIMEOUT_DISCONNECTED);
            disconnect();
            return false;
        }
        PEER_LOG(DEBUG, L"going to resend command: time: %d = %d sentCount: %d first send: %d", mCurrentTime,
            mNextTimeoutCheck, static_cast<int>(command.commandSentCount), command.firstSentTime);
        // At most one command is resent per call. Removing it erases from the vector that this
        // loop walks and invalidates the reference, so the loop has to end here. The command goes
        // back to its channel queue and can leave in the package now being built.
        EnetCommand resend;
        if (removeSentReliableCommand(command.reliableSequenceNumber, command.channelId, resend))
            queueOutgoingReliableCommand(std::move(resend));
        break;
    }
    return true;
}

// Common start of both send methods. False means that nothing may be sent: the peer is
// disconnected, an earlier send is still being completed or there are no channels.
// Acknowledgements are written first so that queued messages cannot take their room.
bool EnetPeer::startPackageWithAcks()
{
    if (collectingStats())
        mStatsGameLevel.sendOutgoingCommandsCalled(now());
    if (mState == PeerState::DISCONNECTED || mSendInProgress || mChannels.empty())
        return false;
    startPackage();
    if (!mAcks.empty())
        serializeToBuffer(mAcks);
    return true;
}

// Builds and sends at most one package, in the order acknowledgements, control channel, user
// channels by index. Returns true when the caller should call again because commands are still
// waiting for room.
bool EnetPeer::sendOutgoingCommands()
{
    PEER_LOG(DEBUG, L"");
    if (!startPackageWithAcks())
        return false;
    // Must come after the package is started, which sets mCurrentTime, and before the channels are
    // written, so that a resend can go into this package. On false the connection has ended or is
    // being closed, and this package must not be continued.
    if (!checkResends())
        return false;
    // Sums up commands that did not fit. Those held back by the send window are not included, nor
    // are leftover acknowledgements.
    int remaining = 0;
    auto serializeChannel = [&](EnetChannel& channel, EnetChannel* window) {
        remaining += serializeToBuffer(channel.outgoingReliable, window);
        remaining += serializeToBuffer(channel.outgoingUnreliable);
        PEER_LOG(DEBUG, L"written/used bytes: %d", static_cast<int>(mPackage.size()));
    };
    // The control channel's few commands (connect, ping, disconnect) are not windowed.
    serializeChannel(mChannels.back(), nullptr);
    // Stops before the last entry, the control channel, which has already been written. Lower
    // channels get the room first.
    for (std::size_t i = 0; i + 1 < mChannels.size(); ++i)
        serializeChannel(mChannels[i], &mChannels[i]);
    // A ping is needed only on a quiet link: any reliable command in flight will bring an
    // acknowledgement by itself. The control channel has already been written at this point, so
    // the ping leaves with a following package. Once sent, it sits in mSentReliable and stops
    // further pings until it is acknowledged.
    if (mState == PeerState::CONNECTED && mSentReliable.empty() && mData.pingInterval > 0
        && elapsed(mCurrentTime, mTimeOfLastAck) > mData.pingInterval
        && static_cast<int>(mPackage.size()) + EnetLayout::HEADER_SIZE < MAX_PACKAGE) {
        PEER_LOG(DEBUG, L"adding PING");
        EnetCommand ping = EnetCommand::create(EnetCommandType::CT_PING, nullptr, 0, mState);
        if (collectingStats())
            mStatsOutgoing.countControlCommand(ping.commandLength);
        queueOutgoingReliableCommand(std::move(ping));
    }
    // Another package follows only while this one carried commands and more wait for room.
    const bool carried = mCommandsInPackage > 0;
    finishPackage();
    return carried && remaining > 0;
}

// Completes the header and sends the package; one without commands is dropped here. The fields are
// big-endian: peer id in bytes 0 and 1, flags in 2, command count in 3, sent time in 4 to 7 and
// challenge in 8 to 11. onReceiveData reads the same layout.
void EnetPeer::finishPackage()
{
    if (collectingStats()) {
        mStatsOutgoing.countPackage();
        mStatsOutgoing.addCommandsInPackets(mCommandsInPackage);
    }
    if (mCommandsInPackage == 0)
        return;
    mPackage[0] = static_cast<nByte>(mPeerId >> 8);
    mPackage[1] = static_cast<nByte>(mPeerId);
    mPackage[2] = mData.crcEnabled ? FLAGS_CRC : 0;
    mPackage[3] = static_cast<nByte>(mCommandsInPackage);
    writeInt32(mPackage.data() + 4, mCurrentTime);
    writeInt32(mPackage.data() + 8, mChallenge);
    // The checksum comes last, since it covers the finished header and all commands, with its own
    // field still holding the zeros from startPackage.
    if (mData.crcEnabled)
        writeInt32(mPackage.data() + PACKAGE_HEADER_SIZE,
            static_cast<int>(packageCrc(mPackage.data(), static_cast<int>(mPackage.size()))));
    const int result = mConnection->send(mPackage.data(), static_cast<int>(mPackage.size()));
    // A datagram the socket took whole has nothing left to complete, so the next package may
    // follow in the same call, up to PACKAGES_PER_POLL of them (the send window still bounds a
    // burst); a queued or failed send waits for its completion, which the next poll reports.
    if (result == ConnectError::NO_SOCKET)
        return;
    // The counter advances only for sends that completed at once. If PACKAGES_PER_POLL were 4,
    // three such packages would leave the way open and the fourth would block
    // startPackageWithAcks.
    if (result != 0 || ++mPackagesSinceCompletion >= PACKAGES_PER_POLL)
        mSendInProgress = true;
}

void EnetPeer::onSendCompleted(int error)
{
    // Gives the next poll a full allowance of packages.
    mPackagesSinceCompletion = 0;
    PeerBase::onSendCompleted(error);
}

// Sends waiting acknowledgements without touching the channel queues or resending anything. The
// result is false in every case, so a caller that loops while there is more to send stops after
// one package.
bool EnetPeer::sendAcksOnly()
{
    PEER_LOG(DEBUG, L"");
    if (!startPackageWithAcks())
        return false;
    if (elapsed(mCurrentTime, mNextTimeoutCheck) > 0 && !mSentReliable.empty())
        PEER_LOG(DEBUG, L"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(mSentReliable.size()));
    finishPackage();
    return false;
}

// Takes a command out of the sent list, either because it was acknowledged or because it is to be
// sent again. Both number and channel must match, as the same number occurs on several channels. A
// repeated acknowledgement finds nothing and returns false, leaving `removed` unchanged.
bool EnetPeer::removeSentReliableCommand(int reliableSequenceNumber, nByte channelId, EnetCommand& removed)
{
    PEER_LOG(DEBUG, L"removeSentReliableCommand(%d, %d)", reliableSequenceNumber, static_cast<int>(channelId));
    const auto found = std::find_if(mSentReliable.begin(), mSentReliable.end(), [&](const EnetCommand& command) {
        return command.reliableSequenceNumber == reliableSequenceNumber && command.channelId == channelId;
    });
    if (found == mSentReliable.end()) {
        if (mState == PeerState::CONNECTED)
            PEER_LOG(DEBUG, L"ACK w/o command! ackReceivedReliableSequenceNumber=%d  ackReceivedChannel=%d",
                reliableSequenceNumber, static_cast<int>(channelId));
        return false;
    }
    removed = std::move(*found);
    mSentReliable.erase(found);
    // The bytes leave the window here in both cases; a resend adds them again when it is written.
    if (EnetChannel* channel = channelFor(channelId))
        channel->reliableBytesInFlight -= removed.commandLength;
    // The front may have changed, so the deadline is taken from the new one. For an empty list it
    // can stay as it is, because the next reliable command written sets it.
    if (!mSentReliable.empty())
        mNextTimeoutCheck = wrapAdd(mSentReliable.front().commandSentTime, mSentReliable.front().roundTripTimeout);
    return true;
}

// Ends the connection through onDisconnected rather than disconnect(). The state changes before
// the status is reported, so a handler that looks at it sees ABORTING.
void EnetPeer::abortConnection(int statusCode)
{
    mState = PeerState::ABORTING;
    notifyStatus(statusCode);
    onDisconnected();
}

// Checks a datagram completely before acting on it: size, flags, CRC, challenge and the framing of
// every command. A package that fails any check is dropped whole and nothing in it is
// acknowledged, so its reliable commands remain unacknowledged for the sender to repeat.
void EnetPeer::onReceiveData(const nByte* bytes, int length, int error)
{
    PEER_LOG(DEBUG, L"length = %d, error = %d", length, error);
    if (error != 0) {
        // One receive error is answered by restarting the socket towards the same server. Another
        // within disconnectTimeout of that restart means that restarting did not help, and the
        // connection is given up.
        if (elapsed(now(), mLastSocketRestart) < mData.disconnectTimeout)
            return abortConnection(StatusCode::RECEIVE_FAILED);
        mConnection->stopConnection();
        mConnection->startConnection(mServerAddress);
        mLastSocketRestart = now();
        return;
    }
    if (!bytes || length <= 0)
        return;
    // Set before the checks below, so a datagram that is dropped later still counts as received.
    mTimestampOfLastReceive = now();
    if (length < PACKAGE_HEADER_SIZE) {
        PEER_LOG(ERROR, L"package of %d bytes is shorter than its header; dropped", length);
        return;
    }
    const nByte flags = bytes[2];
    if (flags == FLAGS_ENCRYPTED) {
        PEER_LOG(
            WARNING, L"Received an encrypted UDP package on a client that does not support UDP package encryption.");
        return;
    }
    int offset = PACKAGE_HEADER_SIZE;
    if (flags == FLAGS_CRC) {
        if (length < PACKAGE_HEADER_SIZE + CRC_SIZE) {
            PEER_LOG(ERROR, L"package of %d bytes is shorter than its header and CRC; dropped", length);
            return;
        }
        // The sender computed the checksum with its field set to zero, so the same has to be done
        // here. The input is const, hence the copy.
        std::vector<nByte> copy(bytes, bytes + length);
        std::fill(copy.begin() + PACKAGE_HEADER_SIZE, copy.begin() + PACKAGE_HEADER_SIZE + CRC_SIZE, nByte { 0 });
        const int incoming = readInt32(bytes + PACKAGE_HEADER_SIZE);
        const int local = static_cast<int>(packageCrc(copy.data(), length));
        if (incoming != local) {
            mStatsIncoming.countPackageLostByCrc();
            PEER_LOG(WARNING, L"Ignored package due to wrong CRC. Incoming: %d Local: %d", incoming, local);
            return;
        }
        // Commands start behind the CRC field when there is one, and directly behind the header
        // otherwise.
        offset += CRC_SIZE;
    }
    const int commandCount = bytes[3];
    const int sentTime = readInt32(bytes + 4);
    const int challenge = readInt32(bytes + 8);
    PEER_LOG(DEBUG, L"peerID=%d flags=%d commandCount=%d sentTime=%d mChallenge=0x%X", (bytes[0] << 8) | bytes[1],
        static_cast<int>(flags), commandCount, sentTime, static_cast<unsigned>(mChallenge));
    if (collectingStats()) {
        mStatsIncoming.countPackage();
        mStatsIncoming.addCommandsInPackets(commandCount);
    }
    mCurrentTime = localTime();
    // The challenge ties a package to this connection; one that carries another value is dropped
    // before its commands are read.
    if (challenge != mChallenge) {
        PEER_LOG(ERROR, L"rejected incoming. mChallenge does not fit: %d", mChallenge);
        return;
    }
    // Every command is framed and checked before any of them runs.
    std::vector<EnetCommand> commands(static_cast<std::size_t>(commandCount));
    if (commandCount > 1)
        PEER_LOG(DEBUG, L"+++ commandCount: %d", commandCount);
    // The reader gets the number of bytes left, so a command cannot reach past the datagram.
    // `consumed` moves the offset to the next command, and bytes behind the last announced command
    // are ignored.
    for (EnetCommand& command : commands) {
        int consumed = 0;
        const char* reason = "";
        if (!EnetCommand::read(bytes + offset, length - offset, command, consumed, reason)) {
            PEER_LOG(DEBUG, L"!!!countInBuf < 0: %d ()", length - offset);
            PEER_LOG(ERROR, L"package dropped: %s", reason);
            return;
        }
        // The acknowledgement has to return this time, and it is known only from the package
        // header.
        command.serverSentTime = sentTime;
        offset += consumed;
    }
    // executeAck needs the server's clock of this package to work out the server time offset.
    mServerSentTime = sentTime;
    for (EnetCommand& command : commands) {
        const int stateBefore = mState;
        execute(command);
        // The acknowledgement does not depend on whether the command was stored. A duplicate means
        // that the earlier acknowledgement may have been lost, and without a new one the sender
        // would keep repeating it. execute() may have moved the payload away, but the flags,
        // number, channel and sent time are plain values and still readable.
        if (command.isReliable() && mState != PeerState::DISCONNECTED) {
            queueOutgoingAcknowledgement(command);
            if (collectingStats())
                mStatsIncoming.setTimestampOfLastReliableCommand(now());
        }
        // A command that ended the connection ends the package.
        if (mState == PeerState::DISCONNECTED && stateBefore != PeerState::DISCONNECTED)
            return;
    }
}

// Settles a sent command and uses the returned time as a round-trip sample. What follows depends
// on the type of the command removed from mSentReliable, since the acknowledgement itself does not
// name it.
void EnetPeer::executeAck(const EnetCommand& command)
{
    PEER_LOG(DEBUG, L"CT_ACK");
    if (collectingStats())
        mStatsIncoming.countControlCommand(EnetLayout::ACK_SIZE);
    mStatsIncoming.setTimestampOfLastAck(now());
    // Set before the lookup, so even a repeated acknowledgement shows that the link is alive and
    // delays the next ping.
    mTimeOfLastAck = mCurrentTime;
    mCurrentTime = localTime();
    EnetCommand removed;
    if (!removeSentReliableCommand(command.ackReceivedReliableSequenceNumber, command.channelId, removed))
        return;
    // Sent at 1000 and acknowledged at 1080 gives 80. Because the time comes from the package that
    // was acknowledged, the sample of a resent command need not include the earlier attempts.
    const int sample = elapsed(mCurrentTime, command.ackReceivedSentTime);
    if (removed.commandType == EnetCommandType::CT_SERVERTIME) {
        // An ack naming a time ahead of now measures nothing.
        if (sample < 0)
            return;
        // A sample slower than the current round-trip time would give a poor estimate, so the time
        // is requested again.
        if (sample > mRoundTripTime)
            fetchServerTimestamp();
        else {
            // Assumes that the answer took half the round trip. With a server time of 50000, a
            // sample of 80 and a local clock of 20000, the offset is 50040 - 20000 = 30040.
            mServerTimeOffset = elapsed(wrapAdd(mServerSentTime, sample >> 1), now());
            mServerTimeAvailable = true;
        }
        return;
    }
    // Every other command feeds the running estimate. For the connect command the branch below
    // then replaces mRoundTripTime by the sample itself, as there is no earlier measurement worth
    // averaging with.
    updateRoundTripTimeAndVariance(sample);
    if (mState == PeerState::DISCONNECTING && removed.commandType == EnetCommandType::CT_DISCONNECT) {
        PEER_LOG(INFO, L"DISCONNECT COMPLETE");
        stopConnection();
        notifyStatus(StatusCode::DISCONNECTED);
    } else if (removed.commandType == EnetCommandType::CT_CONNECT && sample >= 0)
        mRoundTripTime = sample;
}

// Acts on one checked command according to its type and the connection state. It does not
// acknowledge; onReceiveData does that afterwards for reliable commands. A type without a case is
// ignored.
void EnetPeer::execute(EnetCommand& command)
{
    PEER_LOG(DEBUG, L"");
    switch (command.commandType) {
    case EnetCommandType::CT_ACK:
        return executeAck(command);
    case EnetCommandType::CT_VERIFYCONNECT:
        PEER_LOG(DEBUG, L"CT_VERIFYCONNECT");
        if (collectingStats())
            mStatsIncoming.countControlCommand(EnetLayout::CONNECT_SIZE);
        // The id is taken once; later packages carry it in their header. A repeated verify-connect
        // cannot change it.
        if (mPeerId == UNASSIGNED_PEER_ID)
            mPeerId = command.verifiedPeerId;
        if (mState != PeerState::CONNECTING) {
            // Only the first one counts: a resent one is expected, one with another peer id is foreign.
            if (command.verifiedPeerId != mPeerId)
                PEER_LOG(WARNING, L"a second verify-connect (peer id %d) after the connection was verified; ignored",
                    static_cast<int>(command.verifiedPeerId));
            return;
        }
        {
            // The prepared init message is the first message after the handshake. It is queued,
            // not sent, and goes out with the next sendOutgoingCommands.
            EnetCommand init = EnetCommand::create(
                EnetCommandType::CT_SENDRELIABLE, mInitBuffer.data(), static_cast<int>(mInitBuffer.size()), mState);
            if (collectingStats())
                mStatsOutgoing.countControlCommand(init.commandLength);
            queueOutgoingReliableCommand(std::move(init));
            mState = PeerState::CONNECTED;
        }
        return;
    case EnetCommandType::CT_DISCONNECT: {
        if (collectingStats())
            mStatsIncoming.countControlCommand(EnetLayout::HEADER_SIZE);
        // Without this, disconnect() would treat the peer as connected and wait for the
        // acknowledgement of a server that has already left. ABORTING makes it close immediately.
        mState = PeerState::ABORTING;
        int status = StatusCode::SERVER_DISCONNECTED;
        // The server puts its reason into the reserved byte: 1 and 3 have a status of their own,
        // and other values keep the general one.
        if (command.reservedByte == 1)
            status = StatusCode::SERVER_DISCONNECTED_CODE_1;
        else if (command.reservedByte == 3)
            status = StatusCode::SERVER_DISCONNECTED_CODE_3;
        else
            PEER_LOG(INFO, L"Info: Server sent disconnect because of a timeout. PeerId: %d   RTT/Variance: %d/%d",
                static_cast<int>(mPeerId), mRoundTripTime, mRoundTripTimeVariance);
        notifyStatus(status);
        disconnect();
        return;
    }
    case EnetCommandType::CT_SENDRELIABLE:
    case EnetCommandType::CT_SENDUNRELIABLE:
        PEER_LOG(
            DEBUG, command.commandType == EnetCommandType::CT_SENDRELIABLE ? L"CT_SENDRELIABLE" : L"CT_SENDUNRELIABLE");
        if (collectingStats()) {
            if (command.isReliable())
                mStatsIncoming.countReliableCommand(command.commandLength);
            else
                mStatsIncoming.countUnreliableCommand(command.commandLength);
        }
        queueIncomingCommand(command);
        return;
    case EnetCommandType::CT_SENDFRAGMENT:
        if (collectingStats())
            mStatsIncoming.countFragmentCommand(command.commandLength);
        // Fragments outside an established connection are ignored without ending anything.
        if (mState != PeerState::CONNECTED)
            return;
        // A bad fragment is not just skipped, because the gap it leaves would block its channel.
        if (acceptFragment(command))
            queueIncomingCommand(command);
        else
            refuseFragment();
        return;
    // These need no action of their own; for a ping the acknowledgement is the whole answer.
    case EnetCommandType::CT_CONNECT:
    case EnetCommandType::CT_PING:
        if (collectingStats())
            mStatsIncoming.countControlCommand(command.commandLength);
        return;
    default:
        return;
    }
}

// Decides whether a fragment can belong to a series that dispatchFragments can assemble. That
// method trusts the checked fields when it allocates the message and copies into it, so a new
// field used there needs its check here.
bool EnetPeer::acceptFragment(const EnetCommand& command)
{
    const int size = static_cast<int>(command.payload.size());
    // The number must equal start plus index: start 8 and fragment 2 require number 10. The limits
    // on total length and offset come before the sum, which therefore cannot overflow. With a
    // total of 2500 and an offset of 2000, 500 bytes fit and 501 are refused.
    const bool fieldsSound = command.isReliable() && command.fragmentCount >= 1
        && command.fragmentCount <= EnetLayout::MAX_FRAGMENT_COUNT && command.fragmentNumber >= 0
        && command.fragmentNumber < command.fragmentCount
        && ahead(command.reliableSequenceNumber, command.startSequenceNumber) == command.fragmentNumber
        && command.totalLength > 0 && command.totalLength <= EnetLayout::MAX_TOTAL_LENGTH && command.fragmentOffset >= 0
        && command.fragmentOffset < command.totalLength && command.fragmentOffset + size <= command.totalLength;
    // All stored fragments of one series must agree on count and total length, because the
    // assembly takes both from the first fragment only.
    bool matchesSeries = true;
    if (fieldsSound)
        if (EnetChannel* channel = channelFor(command.channelId))
            for (const EnetCommand& stored : channel->incomingReliable)
                if (stored.commandType == EnetCommandType::CT_SENDFRAGMENT
                    && stored.startSequenceNumber == command.startSequenceNumber
                    && (stored.fragmentCount != command.fragmentCount || stored.totalLength != command.totalLength))
                    matchesSeries = false;
    if (!fieldsSound || !matchesSeries) {
        PEER_LOG(ERROR, L"Error: Received fragment has bad size");
        return false;
    }
    return true;
}

// A refused fragment keeps its reliable number from ever being dispatched, and every later message
// of its channel waits behind it; acknowledged or not, the series never arrives (the sender resends
// an unacknowledged one until it gives up). So the connection ends at once, and the server is told.
void EnetPeer::refuseFragment()
{
    PEER_LOG(ERROR,
        L"a fragment series over %d bytes or %d fragments, or with inconsistent fields, cannot be "
        L"received: refused fragment; disconnecting",
        EnetLayout::MAX_TOTAL_LENGTH, EnetLayout::MAX_FRAGMENT_COUNT);
    // The status tells the listener why, and ABORTING lets disconnect() send its command and close
    // without waiting for an answer.
    mState = PeerState::ABORTING;
    notifyStatus(StatusCode::RECEIVE_FAILED);
    disconnect();
}

// Stores a message in its channel, sorted by number, until dispatch reaches it. Old, repeated and
// far-ahead commands are not stored. The result does not influence the acknowledgement, and
// `command` has lost its payload after a successful insert.
bool EnetPeer::queueIncomingCommand(EnetCommand& command)
{
    PEER_LOG(DEBUG, L"");
    if (mChannels.empty()) {
        PEER_LOG(ERROR, L"channels are NULL");
        return false;
    }
    // Accepts the user channels, the index equal to channelCount and id 255; the last two are the
    // control channel.
    EnetChannel* channel = command.channelId == EnetLayout::CONTROL_CHANNEL || command.channelId <= mData.channelCount
        ? channelFor(command.channelId)
        : nullptr;
    if (!channel) {
        PEER_LOG(ERROR, L"received command for non-existing channel!");
        return false;
    }
    const int channelIndex = static_cast<int>(channel - mChannels.data());
    if (command.commandFlags == EnetCommandFlag::UNRELIABLE) {
        // The reliable message it refers to has already been overtaken by a later one, so an
        // unreliable command this old is out of date.
        if (command.reliableSequenceNumber < channel->incomingReliableSequenceNumber) {
            PEER_LOG(DEBUG, L"Info: incoming reliable-seq# < dispatched-rel-seq#. not saved.");
            return true;
        }
        if (ahead(command.unreliableSequenceNumber, channel->incomingUnreliableSequenceNumber) <= 0) {
            PEER_LOG(DEBUG, L"incoming unreliable-seq# < dispatched-unrel-seq#. not saved.");
            return true;
        }
        // Bounds how far a number may run ahead, and with the duplicate check also how many
        // commands can pile up in the queue.
        if (ahead(command.unreliableSequenceNumber, channel->incomingUnreliableSequenceNumber) > MAX_SEQUENCE_AHEAD
            || ahead(command.reliableSequenceNumber, channel->incomingReliableSequenceNumber) > MAX_SEQUENCE_AHEAD) {
            PEER_LOG(ERROR, L"unreliable command %d lies too far ahead; not saved", command.unreliableSequenceNumber);
            return false;
        }
        for (const EnetCommand& stored : channel->incomingUnreliable)
            if (stored.unreliableSequenceNumber == command.unreliableSequenceNumber) {
                PEER_LOG(DEBUG, L"unreliable pCommand was received before. not saved.");
                return false;
            }
        // Checked before the insert, so the warning comes when one more command arrives at a queue
        // that already holds this many.
        if (channel->incomingUnreliable.size() == mData.warnIncomingUnreliable) {
            PEER_LOG(WARNING,
                L"There are %d incoming messages waiting in the local incoming unreliable message queue of channel %d!",
                static_cast<int>(channel->incomingUnreliable.size()), channelIndex);
            notifyStatus(StatusCode::INCOMING_UNRELIABLE_QUEUE_WARNING);
        }
        insertSorted(channel->incomingUnreliable, std::move(command),
            [](const EnetCommand& c) { return c.unreliableSequenceNumber; });
        return true;
    }
    if (command.commandFlags != EnetCommandFlag::RELIABLE)
        return false;
    // The number has been dispatched before; typically this is a resend whose acknowledgement was
    // lost.
    if (ahead(command.reliableSequenceNumber, channel->incomingReliableSequenceNumber) <= 0) {
        PEER_LOG(DEBUG, L"old pCommand. not saved. incomingReliableSequenceNumber: %d",
            channel->incomingReliableSequenceNumber);
        return false;
    }
    if (ahead(command.reliableSequenceNumber, channel->incomingReliableSequenceNumber) > MAX_SEQUENCE_AHEAD) {
        PEER_LOG(ERROR, L"reliable command %d lies too far ahead; not saved", command.reliableSequenceNumber);
        return false;
    }
    // A second copy would break dispatchFragments, which expects fragment k at index k.
    for (const EnetCommand& stored : channel->incomingReliable)
        if (stored.reliableSequenceNumber == command.reliableSequenceNumber) {
            PEER_LOG(DEBUG, L"Info: pCommand was received before. not saved.");
            return false;
        }
    if (channel->incomingReliable.size() == mData.warnIncomingReliable) {
        PEER_LOG(WARNING,
            L"WARNING! There are %d incoming messages waiting in the local incoming reliable message queue of channel "
            L"%d!",
            static_cast<int>(channel->incomingReliable.size()), channelIndex);
        notifyStatus(StatusCode::INCOMING_RELIABLE_QUEUE_WARNING);
    }
    insertSorted(
        channel->incomingReliable, std::move(command), [](const EnetCommand& c) { return c.reliableSequenceNumber; });
    return true;
}

// Delivers at most one message per call, taking the first channel that has one ready. The result
// is that of deserializeOperation, or false when nothing was ready or a fragment series broke the
// connection.
bool EnetPeer::dispatchIncomingCommands()
{
    PEER_LOG(DEBUG, L"");
    if (collectingStats())
        mStatsGameLevel.dispatchIncomingCommandsCalled(now());
    for (EnetChannel& channel : mChannels) {
        bool dispatched = false;
        const bool result = dispatchChannel(channel, dispatched);
        // Delivering a message runs foreign code that may clean up the peer. The channels are then
        // gone and the loop must not continue over them.
        if (dispatched || mChannels.empty())
            return result;
    }
    return false;
}

// Looks for a deliverable unreliable message first, then for the next reliable one. `dispatched`
// tells the caller that the channel was served, which the return value alone cannot show.
bool EnetPeer::dispatchChannel(EnetChannel& channel, bool& dispatched)
{
    auto& unreliable = channel.incomingUnreliable;
    // The queue is sorted, so the oldest messages are dropped: with a limit of 20 and 25 waiting,
    // the first five go.
    if (mData.limitOfUnreliableCommands > 0 && static_cast<int>(unreliable.size()) > mData.limitOfUnreliableCommands)
        unreliable.erase(unreliable.begin(),
            unreliable.begin() + (static_cast<int>(unreliable.size()) - mData.limitOfUnreliableCommands));
    for (std::size_t i = 0; i < unreliable.size();) {
        EnetCommand& command = unreliable[i];
        // With reliable 4 dispatched last, a message tied to reliable 3 is erased, one tied to 4
        // can be delivered and one tied to 5 stays until 5 has been dispatched. The index does not
        // advance after an erase, as the next element has moved into its place.
        if (command.unreliableSequenceNumber < channel.incomingUnreliableSequenceNumber
            || command.reliableSequenceNumber < channel.incomingReliableSequenceNumber) {
            unreliable.erase(unreliable.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (command.reliableSequenceNumber == channel.incomingReliableSequenceNumber) {
            channel.incomingUnreliableSequenceNumber = command.unreliableSequenceNumber;
            // Taken out of the queue before delivery, because the handler may clear or change the
            // queues. Neither `command` nor `channel` is used after that call.
            const EnetCommand taken = std::move(command);
            unreliable.erase(unreliable.begin() + static_cast<std::ptrdiff_t>(i));
            mBytesOfCurrentCommand = taken.commandLength;
            dispatched = true;
            return deserializeOperation(taken.payload.data(), static_cast<int>(taken.payload.size()));
        }
        PEER_LOG(DEBUG, L"command to dispatch not yet needed");
        ++i;
    }
    auto& reliable = channel.incomingReliable;
    while (!reliable.empty() && reliable.front().reliableSequenceNumber <= channel.incomingReliableSequenceNumber) {
        PEER_LOG(DEBUG, L"skipped dispatching of old command");
        reliable.erase(reliable.begin());
    }
    if (reliable.empty())
        return false;
    // Reliable messages are delivered without gaps: after 4, a waiting 6 stays until 5 has
    // arrived.
    if (ahead(reliable.front().reliableSequenceNumber, channel.incomingReliableSequenceNumber) != 1) {
        PEER_LOG(DEBUG, L"do not dispatch if that command is not the very next one available (this is reliable)");
        return false;
    }
    if (reliable.front().commandType == EnetCommandType::CT_SENDFRAGMENT)
        return dispatchFragments(channel, dispatched);
    const EnetCommand taken = std::move(reliable.front());
    reliable.erase(reliable.begin());
    // Advanced before delivery, which also releases the unreliable messages tied to this number
    // for later calls.
    channel.incomingReliableSequenceNumber = taken.reliableSequenceNumber;
    mBytesOfCurrentCommand = taken.commandLength;
    dispatched = true;
    return deserializeOperation(taken.payload.data(), static_cast<int>(taken.payload.size()));
}

// Assembles a series whose first fragment is next in line, or returns false with `dispatched`
// unset while parts are missing. A series that cannot be completed ends the connection, since the
// channel could not move past it.
bool EnetPeer::dispatchFragments(EnetChannel& channel, bool& dispatched)
{
    auto& reliable = channel.incomingReliable;
    const EnetCommand& first = reliable.front();
    if (first.reliableSequenceNumber != first.startSequenceNumber) {
        // The next number is a fragment whose series began before it: it can never assemble.
        PEER_LOG(ERROR, L"a fragment series cannot be assembled (its first fragment is missing); disconnecting");
        dispatched = true;
        abortConnection(StatusCode::RECEIVE_FAILED);
        return false;
    }
    const int count = first.fragmentCount;
    if (static_cast<int>(reliable.size()) < count)
        return false;
    // The queue is sorted and free of duplicates, so a complete series occupies the first `count`
    // places with consecutive numbers.
    for (int k = 0; k < count; ++k) {
        const EnetCommand& fragment = reliable[static_cast<std::size_t>(k)];
        if (fragment.reliableSequenceNumber != first.startSequenceNumber + k)
            return false; // still missing
        // The number belongs to this series but the command does not, so the real fragment has no
        // place left to arrive in.
        if (fragment.commandType != EnetCommandType::CT_SENDFRAGMENT
            || fragment.startSequenceNumber != first.startSequenceNumber) {
            PEER_LOG(ERROR, L"a fragment series cannot be assembled (a foreign command inside it); disconnecting");
            dispatched = true;
            abortConnection(StatusCode::RECEIVE_FAILED);
            return false;
        }
    }
    PEER_LOG(DEBUG, L"\n\n all fragments received, starting to assemble...");
    // acceptFragment has limited totalLength and kept every offset plus size within it, so the
    // copies below stay inside this buffer.
    std::vector<nByte> message(static_cast<std::size_t>(first.totalLength), 0);
    for (int k = 0; k < count; ++k) {
        const EnetCommand& fragment = reliable[static_cast<std::size_t>(k)];
        PEER_LOG(DEBUG, L"fragmentSequenceNr: %d", fragment.reliableSequenceNumber);
        std::copy(fragment.payload.begin(), fragment.payload.end(), message.begin() + fragment.fragmentOffset);
    }
    // `first` refers to the front of the queue and is invalid after the erase, so its number is
    // saved here.
    const int start = first.startSequenceNumber;
    reliable.erase(reliable.begin(), reliable.begin() + count);
    PEER_LOG(DEBUG, L"assembled fragmented payload. Dispatching Now.");
    // The whole series counts as dispatched: a start of 8 with three fragments gives 10, and 11 is
    // next.
    channel.incomingReliableSequenceNumber = start + count - 1;
    // Counts 12 header bytes for each fragment: 2500 bytes in three fragments give 2536.
    mBytesOfCurrentCommand = static_cast<int>(message.size()) + EnetLayout::HEADER_SIZE * count;
    dispatched = true;
    return deserializeOperation(message.data(), static_cast<int>(message.size()));
}

// A connected peer sends a reliable disconnect and stays in DISCONNECTING until executeAck or
// checkResends completes it. In other states the command is sent once without waiting and the
// connection stops at once. A repeated call does nothing.
void EnetPeer::disconnect()
{
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING)
        return;
    // Waiting messages are discarded. It must happen before the disconnect is queued, which would
    // otherwise be cleared too.
    clearAllQueues();
    EnetCommand command = EnetCommand::create(EnetCommandType::CT_DISCONNECT, nullptr, 0, mState);
    if (collectingStats())
        mStatsOutgoing.countControlCommand(command.commandLength);
    // Remembered here, because the decision after sending must match the queue that was chosen.
    const bool connected = mState == PeerState::CONNECTED;
    if (connected)
        queueOutgoingReliableCommand(std::move(command));
    else
        queueOutgoingUnreliableCommand(std::move(command));
    // The disconnect must leave even while an earlier send is being completed.
    mSendInProgress = false;
    sendOutgoingCommands();
    // Set after the command was created and sent; from now on a missing acknowledgement counts as
    // a completed disconnect, not as a timeout.
    if (connected)
        mState = PeerState::DISCONNECTING;
    else {
        stopConnection();
        notifyStatus(StatusCode::DISCONNECTED);
    }
}

// Asks for the server time with an empty command. The answer is its acknowledgement, from which
// executeAck derives the offset, and it may call this method again for a better sample.
void EnetPeer::fetchServerTimestamp()
{
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING) {
        PEER_LOG(WARNING,
            L"called in a disconnected state. The peer can't fetch the servertime while disconnected and will ignore "
            L"this call. Please repeat it, when you are connected.");
        notifyStatus(StatusCode::SEND_FAILED);
        return;
    }
    // The channelCount index addresses the control channel, so the request is not subject to a
    // send window.
    send(EnetCommandType::CT_SERVERTIME, nullptr, 0, mData.channelCount);
}

// Adds up the chosen queues of the user channels. -1 means that there are no channels, as opposed
// to 0 for empty queues.
int EnetPeer::countUserChannels(bool incoming, bool reliable, bool unreliable) const
{
    if (mChannels.empty())
        return -1;
    std::size_t count = 0;
    // The control channel (the last) is not counted.
    for (std::size_t i = 0; i + 1 < mChannels.size(); ++i) {
        const EnetChannel& channel = mChannels[i];
        if (reliable)
            count += incoming ? channel.incomingReliable.size() : channel.outgoingReliable.size();
        if (unreliable)
            count += incoming ? channel.incomingUnreliable.size() : channel.outgoingUnreliable.size();
    }
    return static_cast<int>(count);
}

int EnetPeer::getIncomingReliableCommandsCount() const
{
    return countUserChannels(true, true, false);
}

int EnetPeer::getQueuedIncomingCommands() const
{
    // Counts stored commands, so each waiting fragment counts separately.
    return countUserChannels(true, true, true);
}

int EnetPeer::getQueuedOutgoingCommands() const
{
    // Covers commands not yet written to a package; those waiting for their acknowledgement in
    // mSentReliable are not included.
    return countUserChannels(false, true, true);
}

} // namespace Nexus::Realtime::Internal
