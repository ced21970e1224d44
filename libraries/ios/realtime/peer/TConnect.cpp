/*
 * Cuts a TCP byte stream into units, which are frame bodies and ping replies, and opens and checks
 * the stream socket. Received bytes go through take(), which keeps the unfinished unit in mBuffer,
 * its kind in mPart and its full size in mExpected, so a unit may arrive in pieces over several
 * polls. receive() feeds it from the socket and assemble() from memory. startConnection() must
 * reset that state before a new stream is read.
 */
#include "libraries/ios/realtime/peer/TConnect.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace Nexus::Realtime::Internal {

int TConnect::needed() const
{
    return mExpected - static_cast<int>(mBuffer.size());
}

// The caller must pass at most needed() bytes, as surplus bytes are not carried over to the next
// unit.
bool TConnect::take(const Common::nByte* bytes, int count, std::vector<Common::nByte>& unit, bool& broken)
{
    mBuffer.insert(mBuffer.end(), bytes, bytes + count);
    if (needed() > 0)
        return false;
    if (mPart == Part::HEADER) {
        // A ping reply has no frame header, so the 7 bytes read so far already belong to it. They
        // stay in the buffer and 2 more complete the 9.
        if (mBuffer[0] == PING_MAGIC) {
            mPart = Part::PING_REPLY;
            mExpected = PING_REPLY_SIZE;
            return false;
        }
        // The big-endian length counts the header too: FB 00 00 00 0A 00 01 gives 10, so a body of
        // 3 bytes follows. A length below 7 would make the body size negative.
        const std::uint32_t length = (std::uint32_t { mBuffer[1] } << 24) | (std::uint32_t { mBuffer[2] } << 16)
            | (std::uint32_t { mBuffer[3] } << 8) | mBuffer[4];
        if (mBuffer[0] != FRAME_MAGIC || length < static_cast<std::uint32_t>(HEADER_SIZE)
            || length > static_cast<std::uint32_t>(MAX_FRAME)) {
            // The full header stays in the buffer, so assemble() keeps failing until
            // startConnection() resets the state.
            broken = true;
            return false;
        }
        mBuffer.clear();
        mPart = Part::BODY;
        mExpected = static_cast<int>(length) - HEADER_SIZE;
        // A length of exactly 7 means no body, so the unit completes at once and empty. Both
        // callers skip such units.
        if (mExpected > 0)
            return false;
    }
    unit.swap(mBuffer);
    // The swap brought in whatever the caller's vector held, which would otherwise become the
    // start of the next header.
    mBuffer.clear();
    mPart = Part::HEADER;
    mExpected = HEADER_SIZE;
    return true;
}

bool TConnect::assemble(const Common::nByte* bytes, int length, std::vector<std::vector<Common::nByte>>& units)
{
    while (length > 0) {
        const int count = std::min(length, needed());
        bool broken = false;
        std::vector<Common::nByte> unit;
        if (take(bytes, count, unit, broken) && !unit.empty())
            units.push_back(std::move(unit));
        // Units finished before the broken header remain in `units`.
        if (broken)
            return false;
        bytes += count;
        length -= count;
    }
    return true;
}

int TConnect::receive(std::vector<Common::nByte>& unit)
{
    // Reads no further than the unit in progress needs, so the stream stays in step.
    Common::nByte chunk[4096];
    for (;;) {
        const int want = std::min(needed(), static_cast<int>(sizeof(chunk)));
        const ssize_t received = ::recv(mSocket, chunk, static_cast<std::size_t>(want), 0);
        // At least one byte was asked for, so 0 means that the other side has closed the stream.
        if (received == 0) {
            mError = ConnectError::CONNECTION_RESET;
            return ConnectError::CONNECTION_RESET;
        }
        if (received < 0)
            return receiveErrorCode(errno);
        addBytesIn(static_cast<int>(received));
        bool broken = false;
        if (take(chunk, static_cast<int>(received), unit, broken)) {
            // An empty frame must not end the loop with 0, which promises bytes to the caller.
            if (unit.empty())
                continue;
            return 0;
        }
        if (broken) {
            mError = ConnectError::OTHER;
            return ConnectError::OTHER;
        }
    }
}

bool TConnect::startConnection(const Common::JString& address)
{
    mBuffer.clear();
    mPart = Part::HEADER;
    mExpected = HEADER_SIZE;
    return SocketConnect::startConnection(address);
}

int TConnect::createSocket()
{
    return ::socket(isIPv6() ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

bool TConnect::isConnectFinished()
{
    // poll, not select: a descriptor at or above FD_SETSIZE would be written outside a set.
    pollfd entry { mSocket, POLLOUT, 0 };
    if (mSocket < 0 || ::poll(&entry, 1, 0) <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0
        || getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        stopConnection();
        // Written after stopConnection() so that these values stand, and before the release store
        // so that a thread acquiring FAILED also sees the error.
        mError = ConnectError::OTHER;
        mState.store(ConnectionState::FAILED, std::memory_order_release);
        return false;
    }
    return (entry.revents & POLLOUT) != 0;
}

} // namespace Nexus::Realtime::Internal
