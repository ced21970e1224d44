// GameKitConnections: the sockets of the GameKit stand-in, all on 127.0.0.1 and served by one
// thread of their own: the rendezvous (served by the first process to bind its port, and
// reached over TCP by every process, that one included), the process's own TCP links to the
// other processes (reliable messages, and unreliable ones while no fault is set) and its UDP
// socket (unreliable messages under the seeded fault option).
//
// Design notes
// - Two processes share one link: the one whose endpoint id is smaller opens it and names
//   itself first; what is sent before the link is up waits in the link's buffer.
// - Every byte read is outside input: frames go through GameKitWire::Reader; a malformed one
//   ends that connection (a link reports it as failed). A datagram must come from the UDP
//   port its sender registered and hold no more than the largest packet and its header. One
//   from a process whose link this side has not opened yet (the other side may learn of the
//   match and start sending first) is held, a bounded number for a few seconds, and taken
//   once the link opens.
// - What arrives is handed to the sink from the socket thread; the sink queues it for the game
//   thread. The sink is never called with the connections' lock held by another thread.
#pragma once

#include "engine/platform/host/GameKitRendezvous.h"
#include "engine/platform/host/GameKitWire.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

class GameKitConnections {
public:
    // Channels of data.
    static constexpr int CHANNEL_MATCH = 0;
    static constexpr int CHANNEL_SESSION = 1;

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void onRendezvousFrame(const GameKitWire::Frame& frame) = 0;
        virtual void onRendezvousLost(const std::string& reason) = 0;
        virtual void onLinkUp(const std::string& endpointId) = 0;
        // `failed`: the link broke on malformed input or an error, not by an orderly close.
        virtual void onLinkDown(const std::string& endpointId, bool failed) = 0;
        virtual void onData(int channel, const std::string& endpointId, std::string bytes, bool reliable) = 0;
    };

    // Loss and duplication as fractions of the unreliable messages sent, delay up to the
    // given milliseconds, from a generator seeded with `seed`.
    struct Faults {
        std::uint32_t seed = 0;
        double loss = 0.0;
        double duplication = 0.0;
        int maxDelayMilliseconds = 0;
        bool any() const { return loss > 0.0 || duplication > 0.0 || maxDelayMilliseconds > 0; }
    };

    GameKitConnections(Sink& sink, int rendezvousPort, std::string endpointId, std::string playerId, std::string alias);
    ~GameKitConnections();
    GameKitConnections(const GameKitConnections&) = delete;
    GameKitConnections& operator=(const GameKitConnections&) = delete;

    // Opens the sockets, serves the rendezvous when its port is free, connects to it and
    // starts the thread; false (logged) when the rendezvous cannot be reached.
    bool start();
    void stop();
    bool serving() const;

    void sendToRendezvous(std::uint8_t kind, std::vector<std::string> fields);
    // Makes the process of `endpointId` reachable: its ports, and the link opened when this
    // side opens links to it.
    void openLink(const std::string& endpointId, int tcpPort, int udpPort);
    void closeLink(const std::string& endpointId);
    bool isLinkUp(const std::string& endpointId) const;
    // False when the process is unknown or the message is above the largest packet. A message
    // for a process whose link has closed from its side is dropped (true): its departure is
    // reported by the link-down event.
    bool send(const std::string& endpointId, int channel, const std::string& bytes, bool reliable);
    void setFaults(const Faults& faults);

private:
    struct Stream {
        int fd = -1;
        GameKitWire::Reader reader;
        std::string out;
        bool connecting = false;
    };
    struct Link {
        Stream stream;
        int tcpPort = 0;
        int udpPort = 0;
        bool up = false;
    };
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        int udpPort = 0;
        std::string datagram;
    };
    // A datagram from a process not linked yet.
    struct Early {
        std::chrono::steady_clock::time_point kept;
        int fromPort = 0;
        std::string endpointId;
        int channel = 0;
        std::string bytes;
    };
    using Events = std::vector<std::function<void()>>;

    void run();
    void wake();
    bool flush(Stream& stream);
    bool readInto(Stream& stream, bool& closed);
    void serviceServer(Events& events);
    void serviceRendezvous(Events& events);
    void serviceLinks(Events& events);
    void serviceUnlinked(Events& events);
    void serviceUdp(Events& events);
    void serviceEarly(Events& events);
    void deliverDatagram(Events& events, const std::string& endpointId, int channel, std::string bytes);
    void sendDatagram(int udpPort, const std::string& datagram);
    void connectLink(const std::string& endpointId, Link& link);
    void dropLink(const std::string& endpointId, bool failed, Events& events);

    Sink& sink_;
    const int rendezvousPort_;
    const std::string endpointId_;
    const std::string playerId_;
    const std::string alias_;

    mutable std::mutex lock_;
    bool running_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int listenFd_ = -1;
    int udpFd_ = -1;
    int tcpPort_ = 0;
    int udpPort_ = 0;
    int serverFd_ = -1;
    std::unique_ptr<GameKitRendezvous> rendezvous_;
    std::map<int, std::unique_ptr<Stream>> serverClients_;
    int nextClient_ = 1;
    Stream rendezvousStream_;
    bool rendezvousLost_ = false;
    std::map<std::string, Link> links_;
    // The processes whose links closed from their side and were not opened again.
    std::set<std::string> closedLinks_;
    std::vector<std::unique_ptr<Stream>> unlinked_;
    std::vector<Delayed> delayed_;
    std::vector<Early> early_;
    Faults faults_;
    std::mt19937 faultRandom_;
    std::thread thread_;
};
