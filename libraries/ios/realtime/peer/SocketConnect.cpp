/*
 * Runs one non-blocking socket connection as a state machine driven by the caller's poll().
 * startConnection() takes a numeric address at once or starts a detached look-up thread; poll()
 * then moves on through RESOLVED and CONNECTING to CONNECTED and reports the outcome through
 * onConnect. Once connected, a poll first deals with the outcome of sends and then reads a bounded
 * number of units. The look-up thread touches only its own Lookup record, whose atomic state hands
 * the result over. A failure while connecting is kept as FAILED plus mError until a poll reports
 * it and closes.
 */
#include "libraries/ios/realtime/peer/SocketConnect.h"

#include "libraries/ios/realtime/common/UTF8String.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace Nexus::Realtime::Internal {

namespace {
// What send returns when the socket took only part (or nothing) of new bytes: the rest waits.
constexpr int SEND_QUEUED = 1;

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The port text as a number; -1 when it is not all digits or above the largest port.
int parsePort(const std::string& text)
{
    // Five digits give at most 99999, which std::stoi converts without overflow, and allDigits()
    // refuses empty text, on which it would throw.
    if (!allDigits(text) || text.size() > 5)
        return -1;
    const int port = std::stoi(text);
    return port > SocketConnect::MAX_PORT ? -1 : port;
}
} // namespace

SocketConnect::SocketConnect(RealtimeConnectListener& listener)
    : RealtimeConnect(listener)
{
}

SocketConnect::~SocketConnect()
{
    // A look-up that has not begun its work sees this and returns; one already running then fails
    // its exchange from RESOLVING, and its result is dropped.
    if (mLookup)
        mLookup->state.store(ConnectionState::CLOSED, std::memory_order_release);
    closeSocket();
}

// True with port -1 means that no port was given; false means that the port text was not valid.
// Both localhost:80 and [h]:80 give port 80, with the hosts localhost and h.
bool SocketConnect::splitAddress(const std::string& address, std::string& host, int& port)
{
    port = -1;
    // Text with neither a dot nor localhost is taken as IPv6. Colons belong to the host there, so
    // a port is split off only after a closing bracket.
    const bool ipv6Form = address.find('.') == std::string::npos && address.find("localhost") == std::string::npos;
    if (ipv6Form) {
        const std::size_t open = address.find('[');
        const std::size_t close = address.find(']');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            host = address;
            return true;
        }
        host = address.substr(open + 1, close - open - 1);
        const std::size_t colon = address.find(':', close);
        if (colon == std::string::npos)
            return true;
        port = parsePort(address.substr(colon + 1));
        return port >= 0;
    }
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) {
        host = address;
        return true;
    }
    host = address.substr(0, colon);
    port = parsePort(address.substr(colon + 1));
    return port >= 0;
}

bool SocketConnect::startConnection(const Common::JString& address)
{
    if (mLookup) {
        // A look-up still running for an earlier start publishes into its own record only.
        int expected = ConnectionState::RESOLVING;
        mLookup->state.compare_exchange_strong(expected, ConnectionState::CLOSED, std::memory_order_acq_rel);
        mLookup.reset();
    }
    // The state until an address is accepted, so that the early return below leaves FAILED behind
    // with the reason in mError.
    mState.store(ConnectionState::FAILED, std::memory_order_release);
    const Common::UTF8String utf8 = address.toUTF8String();
    const std::string text(utf8.cstr(), utf8.byteSize());
    std::string host;
    int port = -1;
    if (text.empty() || !splitAddress(text, host, port) || host.empty()) {
        mError = ConnectError::ADDRESS;
        return false;
    }
    mHost = host;
    // Only a missing port gets the default; an explicit 0 is kept and refused later by
    // connectSocket().
    mPort = port < 0 ? getDefaultPort() : port;
    // A numeric address needs no look-up: it is taken at once, without the look-up thread.
    if (takeNumericAddress(host)) {
        // No socket is opened here; the next poll() finds RESOLVED and connects.
        mState.store(ConnectionState::RESOLVED, std::memory_order_release);
        return true;
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    mLookup = lookup;
    mState.store(ConnectionState::RESOLVING, std::memory_order_release);
    try {
        // The thread holds its own reference, so the record stays valid until resolve() returns,
        // even after mLookup is reset.
        std::thread([lookup] { resolve(lookup); }).detach();
    } catch (const std::system_error&) {
        mLookup.reset();
        mError = ConnectError::SOCKET;
        mState.store(ConnectionState::FAILED, std::memory_order_release);
        return false;
    }
    return true;
}

// inet_pton returns 1 only for a complete numeric address, so a host name falls through both
// tries. The port stays 0 here and is filled in by connectSocket().
bool SocketConnect::takeNumericAddress(const std::string& host)
{
    sockaddr_in v4 {};
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        // Cleared first, so that nothing of an earlier, longer address remains behind the copied
        // bytes.
        mAddress = {};
        std::memcpy(&mAddress, &v4, sizeof(v4));
        mIPv6 = false;
        return true;
    }
    sockaddr_in6 v6 {};
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        mAddress = {};
        std::memcpy(&mAddress, &v6, sizeof(v6));
        mIPv6 = true;
        return true;
    }
    return false;
}

void SocketConnect::resolve(const std::shared_ptr<Lookup>& lookup)
{
    // Stopped before the thread got going: the blocking look-up is skipped.
    if (lookup->state.load(std::memory_order_acquire) != ConnectionState::RESOLVING)
        return;
    // Zeroed hints accept any address family, so the first result decides between IPv4 and IPv6.
    addrinfo hints {};
    addrinfo* results = nullptr;
    int outcome = ConnectionState::FAILED;
    if (getaddrinfo(lookup->host.c_str(), nullptr, &hints, &results) == 0 && results) {
        if (results->ai_addrlen <= sizeof(lookup->address)) {
            std::memcpy(&lookup->address, results->ai_addr, results->ai_addrlen);
            lookup->ipv6 = results->ai_family == AF_INET6;
            outcome = ConnectionState::RESOLVED;
        }
    }
    if (results)
        freeaddrinfo(results);
    int expected = ConnectionState::RESOLVING;
    // Publishes the address and family written above: poll() reads them only after its acquire
    // load has seen RESOLVED. If the state has become CLOSED meanwhile, the exchange fails and the
    // look-up stays cancelled.
    lookup->state.compare_exchange_strong(expected, outcome, std::memory_order_acq_rel);
}

// Makes no listener call; a later poll() finds CLOSED and does nothing.
void SocketConnect::stopConnection()
{
    if (mLookup) {
        int expected = ConnectionState::RESOLVING;
        mLookup->state.compare_exchange_strong(expected, ConnectionState::CLOSED, std::memory_order_acq_rel);
        mLookup.reset();
    }
    if (getState() == ConnectionState::CLOSED)
        return;
    mState.store(ConnectionState::CLOSED, std::memory_order_release);
    closeSocket();
}

void SocketConnect::closeSocket()
{
    if (mSocket >= 0)
        ::close(mSocket);
    // -1 marks the absence of a socket for send() and waitForInput(), and keeps a second call from
    // closing a descriptor number the system has since reused.
    mSocket = -1;
    // Bytes left in mPending are ignored while IDLE, and the next queued send replaces them.
    mSendState = SendState::IDLE;
}

void SocketConnect::connectSocket()
{
    // stopConnection() leaves CLOSED, so FAILED has to be set after it for poll() to report the
    // failure. The error arrives by value, worked out from errno before close() can change it.
    auto fail = [this](int error) {
        stopConnection();
        mError = error;
        mState.store(ConnectionState::FAILED, std::memory_order_release);
    };
    if (mPort == 0)
        return fail(ConnectError::ADDRESS);
    if (mSocket < 0 && (mSocket = createSocket()) < 0)
        return fail(ConnectError::SOCKET);
    int size = RECEIVE_BUFFER_SIZE;
    int nonBlocking = 1;
    // Made non-blocking before the connect, so that neither it nor later sends hold up the polling
    // thread.
    if (setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0
        || ioctl(mSocket, FIONBIO, &nonBlocking) != 0)
        return fail(ConnectError::SOCKET);
    socklen_t length = 0;
    // The address was found without a port, so the port goes in now, in network byte order; the
    // length must match the family.
    if (mIPv6) {
        reinterpret_cast<sockaddr_in6*>(&mAddress)->sin6_port = htons(static_cast<std::uint16_t>(mPort));
        length = sizeof(sockaddr_in6);
    } else {
        reinterpret_cast<sockaddr_in*>(&mAddress)->sin_port = htons(static_cast<std::uint16_t>(mPort));
        length = sizeof(sockaddr_in);
    }
    // These codes mean that the connect goes on in the background; later polls ask
    // isConnectFinished() for its end.
    if (::connect(mSocket, reinterpret_cast<const sockaddr*>(&mAddress), length) != 0 && errno != EINPROGRESS
        && errno != EAGAIN && errno != EWOULDBLOCK)
        return fail(errno == ENETDOWN || errno == ENETUNREACH ? ConnectError::NETWORK_DOWN : ConnectError::OTHER);
    // Broken-pipe signals are suppressed per send (MSG_NOSIGNAL).
    mState.store(ConnectionState::CONNECTING, std::memory_order_release);
    mError = ConnectError::SUCCESS;
}

void SocketConnect::poll()
{
    if (getState() == ConnectionState::RESOLVING && mLookup) {
        const int lookupState = mLookup->state.load(std::memory_order_acquire);
        if (lookupState == ConnectionState::RESOLVED) {
            mAddress = mLookup->address;
            mIPv6 = mLookup->ipv6;
            mLookup.reset();
            mState.store(ConnectionState::RESOLVED, std::memory_order_release);
        } else if (lookupState == ConnectionState::FAILED) {
            mLookup.reset();
            mError = ConnectError::SOCKET;
            mState.store(ConnectionState::FAILED, std::memory_order_release);
        }
    }
    if (getState() == ConnectionState::RESOLVED) {
        connectSocket();
        // On failure the poll goes on, so that the FAILED branch below reports it in the same
        // call.
        if (getState() != ConnectionState::FAILED)
            return;
    }
    if (getState() == ConnectionState::CONNECTING) {
        if (isConnectFinished()) {
            mState.store(ConnectionState::CONNECTED, std::memory_order_release);
            mListener->onConnect(0);
        } else if (getState() != ConnectionState::FAILED)
            return;
    }
    if (getState() == ConnectionState::FAILED) {
        // Stored before the callback, so that the listener already sees CLOSED and the failure is
        // reported once.
        mState.store(ConnectionState::CLOSED, std::memory_order_release);
        if (mError == 0)
            mError = ConnectError::OTHER;
        mListener->onConnect(-1);
        return;
    }
    // The state is read again because the listener may have stopped the connection in
    // onConnect(0); if not, the first units are read in this same poll.
    if (getState() == ConnectionState::CONNECTED)
        pollConnected();
}

// send() only notes its outcome in mSendState; the listener hears of it here, on a later poll.
void SocketConnect::flushPending()
{
    switch (mSendState) {
    case SendState::PENDING: {
        int left = static_cast<int>(mPending.size());
        // sendRaw() lowers left by what was taken: with 100 bytes pending and 60 taken, left is 40
        // and the first 60 are erased. WOULD_BLOCK leaves everything for the next poll.
        const int result = sendRaw(mPending.data(), left);
        if (result == 0 && left == 0) {
            // Set before the callback, so that the listener can send again from inside it.
            mSendState = SendState::IDLE;
            mListener->onSendCompleted(mError);
        } else if (result == 0)
            mPending.erase(mPending.begin(), mPending.end() - left);
        else if (result != ConnectError::WOULD_BLOCK) {
            mSendState = SendState::IDLE;
            mListener->onSendCompleted(mError ? mError : ConnectError::OTHER);
        }
        break;
    }
    case SendState::FINISHED:
        mSendState = SendState::IDLE;
        mListener->onSendCompleted(0);
        break;
    case SendState::FAILED:
        mSendState = SendState::IDLE;
        mListener->onSendCompleted(mError ? mError : ConnectError::OTHER);
        break;
    default:
        break;
    }
}

void SocketConnect::pollConnected()
{
    flushPending();
    std::vector<Common::nByte> unit;
    // The limit keeps a steady stream of input from holding the caller, and the state is tested on
    // each pass because onReceiveData may stop the connection.
    for (int units = 0; units < MAX_UNITS_PER_POLL && getState() == ConnectionState::CONNECTED; ++units) {
        unit.clear();
        const int result = receive(unit);
        if (result == 0) {
            if (!unit.empty())
                mListener->onReceiveData(unit.data(), static_cast<int>(unit.size()), 0);
            continue;
        }
        // Other codes, such as WOULD_BLOCK, end the loop quietly until the next poll.
        if (result == ConnectError::OTHER || result == ConnectError::CONNECTION_RESET)
            mListener->onReceiveData(nullptr, 0, result);
        break;
    }
}

int SocketConnect::send(const Common::nByte* bytes, int length)
{
    if (mSocket < 0)
        return ConnectError::NO_SOCKET;
    // Refused until the earlier rest has gone out, which keeps the bytes in order.
    if (mSendState == SendState::PENDING)
        return ConnectError::WOULD_BLOCK;
    if (length <= 0)
        return 0;
    if (getState() == ConnectionState::CONNECTING && !isConnectFinished()) {
        mError = ConnectError::CONNECTION_RESET;
        return SEND_QUEUED;
    }
    int left = length;
    const int result = sendRaw(bytes, left);
    if (result == ConnectError::OTHER) {
        mSendState = SendState::FAILED;
        return ConnectError::OTHER;
    }
    if (result == 0 && left == 0) {
        mSendState = SendState::FINISHED;
        return 0;
    }
    // Copies what the socket did not take, so the caller may reuse its buffer: of 100 bytes with
    // 30 sent, left is 70 and bytes 30 to 99 are kept. After WOULD_BLOCK left is still 100.
    mPending.assign(bytes + (length - left), bytes + length);
    mSendState = SendState::PENDING;
    return SEND_QUEUED;
}

// length goes in as the size and comes out as the rest not yet taken; an error leaves it
// unchanged.
int SocketConnect::sendRaw(const Common::nByte* bytes, int& length)
{
    const ssize_t sent = ::send(mSocket, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0) {
        mBytesOut += static_cast<unsigned>(sent);
        length -= static_cast<int>(sent);
        mError = 0;
        return 0;
    }
    switch (errno) {
    case EAGAIN:
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two values differ, since equal case labels are an error.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
        mError = 0;
        return ConnectError::WOULD_BLOCK;
    case EMSGSIZE:
        mError = ConnectError::MESSAGE_TOO_LONG;
        break;
    case ENETDOWN:
    case ENETUNREACH:
        mError = ConnectError::NETWORK_DOWN;
        break;
    case ECONNRESET:
    case ENOTCONN:
    case EPIPE:
        mError = ConnectError::CONNECTION_RESET;
        break;
    default:
        mError = ConnectError::OTHER;
        break;
    }
    // The finer reason is in mError; callers only have to tell 0, WOULD_BLOCK and OTHER apart.
    return ConnectError::OTHER;
}

void SocketConnect::waitForInput(int ms) const
{
    // ::poll takes a negative time as no limit, so a used-up budget such as 800 - 805 = -5 must
    // not reach it.
    if (mSocket < 0 || ms <= 0)
        return;
    pollfd entry { mSocket, POLLIN, 0 };
    ::poll(&entry, 1, ms);
}

int SocketConnect::receiveErrorCode(int error)
{
    switch (error) {
    case EAGAIN:
#if EAGAIN != EWOULDBLOCK
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    // An interrupted read counts as no input yet, and the next poll tries again.
    case EINTR:
        mError = 0;
        return ConnectError::WOULD_BLOCK;
    case ENETDOWN:
    case ECONNREFUSED:
        // mError keeps the cause, while the returned OTHER makes pollConnected() report the error
        // to the listener.
        mError = ConnectError::NETWORK_DOWN;
        return ConnectError::OTHER;
    default:
        mError = ConnectError::OTHER;
        return ConnectError::OTHER;
    }
}

} // namespace Nexus::Realtime::Internal
