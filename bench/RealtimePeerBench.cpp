// The realtime peer on loopback against the loopback service's echo mode, each with its baselines
// in the same run: a plain UDP echo of the same bytes, and Debian's libenet (reliable packets on
// the same loopback, echoed by a libenet host on a thread). Targets: the reliable round trip within
// 3x of the plain UDP echo and within 2x of libenet; bursts of reliable messages (a message size
// and how many are sent before waiting for every echo): 1 KB x 256 within 1.5x of libenet's time
// with no datagram dropped, 64 B to 1 KB x 16 to 64 within 1.3x. The "drops" counter is the
// datagrams the kernel dropped on this process's UDP sockets during the run (a full receive buffer).
// Measured (medians of three repetitions, four runs on a machine under a load of 12-19): 1 KB x 256
// at 0.9x to 1.4x of libenet, 1 KB x 64 at 0.8x to 1.1x and 1 KB x 16 at 1.0x to 1.3x, no drops;
// in one run while the machine was busiest, 2.2x, 2.7x and 2.9x (the same run's older peer 2.2x to
// 3.0x): the loopback service's thread then waits for a processor. So the 1 KB targets are met in
// most runs (x 16 at its edge) and missed under the heaviest load. Before packages that the socket
// takes whole could follow one another in one service call (up to EnetPeer::PACKAGES_PER_POLL),
// a burst of one-command packages took one call each to leave: 1.4x to 4.2x, 1.1x to 3.5x and
// 1.3x to 2.9x in the same runs. Bursts of 64 B share packages and meet their target.
// Measured again (medians of three repetitions, three runs under a load of 12-13): the round trip
// at 1.3x-1.6x of the plain UDP echo and 0.85x-0.96x of libenet (met); 1 KB x 256 at 1.1x-1.35x,
// x 64 at 0.88x-0.94x and x 16 at 0.95x-1.0x of libenet; 64 B x 64 at 0.35x-0.52x and x 16 at
// 0.42x-0.65x; no drops. In one of the three runs the peer's side all took about three times as
// long (round trip 3.7x of the echo and 2.0x of libenet, 1 KB bursts 2.8x-3.2x), the heavy-load
// case above.
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tools/realtime_service/LoopbackService.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#if KM_HAVE_ENET
#include <enet/enet.h>
#endif

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Nexus::Realtime;
using Nexus::Common::nByte;

constexpr int SMALL_PAYLOAD = 64;
// The bytes an operation adds around its payload (message header, code, parameter count, key,
// type and count of the byte array): libenet's messages are this much longer than the payload.
constexpr int OPERATION_BYTES = 2 + 3 + 1 + 5;

// Bursts: payload bytes and messages in flight.
void bursts(benchmark::internal::Benchmark* bench)
{
    for (auto [bytes, inFlight] : { std::pair { 1024, 256 }, { 1024, 64 }, { 1024, 16 }, { 64, 64 }, { 64, 16 } })
        bench->Args({ bytes, inFlight });
}

// Datagrams the kernel dropped so far on this process's UDP sockets (from /proc/net/udp, matched
// by the sockets' inodes among the process's open files).
long long udpDrops()
{
    std::set<std::string> inodes;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds)) {
            char target[64] = {};
            const std::string path = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t length = ::readlink(path.c_str(), target, sizeof(target) - 1);
            const std::string link(target, length > 0 ? static_cast<std::size_t>(length) : 0);
            if (link.rfind("socket:[", 0) == 0)
                inodes.insert(link.substr(8, link.size() - 9));
        }
        ::closedir(fds);
    }
    long long drops = 0;
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string column; fields >> column;)
            columns.push_back(column);
        // sl, local, remote, st, queues, tr, retrnsmt, uid, timeout, inode, ref, pointer, drops.
        if (columns.size() >= 13 && inodes.count(columns[9]))
            drops += std::stoll(columns[12]);
    }
    return drops;
}

class CountingListener : public RealtimeListener {
public:
    void onDebugOutput(int, const Nexus::Common::JString&) override { }
    void onOperationResponse(const OperationResponse&) override { ++responses; }
    void onStatusChanged(int status) override { connected = connected || status == StatusCode::CONNECTED; }
    void onEvent(const EventData&) override { }
    int responses = 0;
    bool connected = false;
};

// A peer connected to a loopback service over UDP.
struct EchoLink {
    EchoLink()
    {
        service = std::make_unique<LoopbackRealtime::LoopbackService>(LoopbackRealtime::ServiceOptions {});
        if (!service->start())
            return;
        peer = std::make_unique<RealtimePeer>(listener, ConnectionProtocol::UDP);
        peer->connect(
            Nexus::Common::JString(service->nameServerAddress().c_str()), Nexus::Common::JString(L"krellmarkloopback"));
        for (int i = 0; i < 200000 && !listener.connected; ++i)
            peer->service();
    }
    OperationRequest request(int bytes) const
    {
        std::vector<nByte> payload(static_cast<std::size_t>(bytes), 0x42);
        OperationParameters parameters;
        parameters.getHashtable().put(static_cast<nByte>(1), payload.data(), bytes);
        return OperationRequest(1, parameters);
    }
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    CountingListener listener;
    std::unique_ptr<RealtimePeer> peer;
};

void BM_ReliableEchoRoundTrip(benchmark::State& state)
{
    EchoLink link;
    if (!link.listener.connected) {
        state.SkipWithError("no connection to the loopback service");
        return;
    }
    const OperationRequest request = link.request(SMALL_PAYLOAD);
    for (auto _ : state) {
        const int before = link.listener.responses;
        link.peer->opCustom(request, true);
        while (link.listener.responses == before && link.peer->getPeerState() == Internal::PeerState::CONNECTED)
            link.peer->service();
        if (link.listener.responses == before) {
            state.SkipWithError("the connection ended");
            return;
        }
    }
}
BENCHMARK(BM_ReliableEchoRoundTrip)->UseRealTime();

void BM_ReliableBurst(benchmark::State& state)
{
    const int bytes = static_cast<int>(state.range(0));
    const int inFlight = static_cast<int>(state.range(1));
    EchoLink link;
    if (!link.listener.connected) {
        state.SkipWithError("no connection to the loopback service");
        return;
    }
    const OperationRequest request = link.request(bytes);
    const long long dropsBefore = udpDrops();
    for (auto _ : state) {
        const int target = link.listener.responses + inFlight;
        for (int i = 0; i < inFlight; ++i)
            link.peer->opCustom(request, true);
        while (link.listener.responses < target && link.peer->getPeerState() == Internal::PeerState::CONNECTED)
            link.peer->service();
        if (link.listener.responses < target) {
            state.SkipWithError("the connection ended");
            return;
        }
    }
    state.counters["drops"] = static_cast<double>(udpDrops() - dropsBefore);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * inFlight);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * inFlight * bytes);
}
BENCHMARK(BM_ReliableBurst)->Apply(bursts)->UseRealTime();

// The plain UDP echo: a thread sends every datagram back.
void BM_PlainUdpEchoBaseline(benchmark::State& state)
{
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int client = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    std::atomic<bool> stop { false };
    std::thread echo([&] {
        std::vector<nByte> buffer(2048);
        while (!stop) {
            pollfd entry { server, POLLIN, 0 };
            if (::poll(&entry, 1, 5) <= 0)
                continue;
            sockaddr_in from {};
            socklen_t fromLength = sizeof(from);
            const ssize_t size
                = ::recvfrom(server, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size > 0)
                ::sendto(server, buffer.data(), static_cast<std::size_t>(size), 0, reinterpret_cast<sockaddr*>(&from),
                    fromLength);
        }
    });
    // The same bytes as the peer's package: header, reliable command, the operation message.
    const std::vector<nByte> datagram(12 + 12 + 2 + 3 + 1 + 5 + SMALL_PAYLOAD, 0x42);
    std::vector<nByte> reply(2048);
    for (auto _ : state) {
        ::send(client, datagram.data(), datagram.size(), 0);
        pollfd entry { client, POLLIN, 0 };
        ::poll(&entry, 1, 1000);
        ::recv(client, reply.data(), reply.size(), 0);
    }
    stop = true;
    echo.join();
    ::close(server);
    ::close(client);
}
BENCHMARK(BM_PlainUdpEchoBaseline)->UseRealTime();

#if KM_HAVE_ENET
// libenet: a server host on a thread echoing every reliable packet, a client host here.
class EnetLink {
public:
    EnetLink()
    {
        enet_initialize();
        ENetAddress address {};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        mServer = enet_host_create(&address, 4, 2, 0, 0);
        if (!mServer)
            return;
        mThread = std::thread([this] { serve(); });
        mClient = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress target = mServer->address;
        enet_address_set_host(&target, "127.0.0.1");
        mPeer = enet_host_connect(mClient, &target, 2, 0);
        ENetEvent event;
        while (!mConnected && enet_host_service(mClient, &event, 1000) >= 0)
            mConnected = event.type == ENET_EVENT_TYPE_CONNECT;
    }
    ~EnetLink()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mClient)
            enet_host_destroy(mClient);
        if (mServer)
            enet_host_destroy(mServer);
        enet_deinitialize();
    }
    bool connected() const { return mConnected; }
    void send(const std::vector<nByte>& bytes)
    {
        enet_peer_send(mPeer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(mClient);
    }
    // Waits for `count` echoes.
    void receive(int count)
    {
        ENetEvent event;
        while (count > 0 && enet_host_service(mClient, &event, 100) >= 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                --count;
            }
    }

private:
    void serve()
    {
        ENetEvent event;
        while (!mStop)
            while (enet_host_service(mServer, &event, 5) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_peer_send(event.peer, 0,
                        enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(event.packet);
                    enet_host_flush(mServer);
                }
    }

    ENetHost* mServer = nullptr;
    ENetHost* mClient = nullptr;
    ENetPeer* mPeer = nullptr;
    std::thread mThread;
    std::atomic<bool> mStop { false };
    bool mConnected = false;
};

void BM_EnetReliableRoundTripBaseline(benchmark::State& state)
{
    EnetLink link;
    if (!link.connected()) {
        state.SkipWithError("libenet did not connect");
        return;
    }
    const std::vector<nByte> message(OPERATION_BYTES + SMALL_PAYLOAD, 0x42);
    for (auto _ : state) {
        link.send(message);
        link.receive(1);
    }
}
BENCHMARK(BM_EnetReliableRoundTripBaseline)->UseRealTime();

void BM_EnetBurstBaseline(benchmark::State& state)
{
    const int bytes = static_cast<int>(state.range(0));
    const int inFlight = static_cast<int>(state.range(1));
    EnetLink link;
    if (!link.connected()) {
        state.SkipWithError("libenet did not connect");
        return;
    }
    const std::vector<nByte> message(static_cast<std::size_t>(OPERATION_BYTES + bytes), 0x42);
    const long long dropsBefore = udpDrops();
    for (auto _ : state) {
        for (int i = 0; i < inFlight; ++i)
            link.send(message);
        link.receive(inFlight);
    }
    state.counters["drops"] = static_cast<double>(udpDrops() - dropsBefore);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * inFlight);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * inFlight * bytes);
}
BENCHMARK(BM_EnetBurstBaseline)->Apply(bursts)->UseRealTime();
#endif

} // namespace
