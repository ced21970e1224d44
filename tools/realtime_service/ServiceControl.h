// ServiceControl: requests that tests hand to a running loopback service from any thread (disconnect a peer,
// close an endpoint, inject messages); the service's loop takes and carries them out.
#pragma once

#include "tools/realtime_service/ServiceOptions.h"

#include <mutex>
#include <vector>

namespace LoopbackRealtime {

class ServiceControl {
public:
    enum class Kind { DISCONNECT, CLOSE_ENDPOINT, INJECT, INJECT_RAW };
    struct Request {
        Kind kind = Kind::DISCONNECT;
        // A connection number (ANY: every connection) or, for CLOSE_ENDPOINT, an endpoint.
        int target = ANY;
        std::uint8_t reason = 0;
        Bytes bytes;
        std::uint8_t channel = 0;
        bool reliable = true;
    };

    // Ends the connection with a reason (UDP: a disconnect command; TCP: closing the stream).
    void disconnect(int connection, std::uint8_t reason);
    // Closes the endpoint's socket and listener: its port is closed from then on.
    void closeEndpoint(int endpoint);
    // A message (0xF3 first) to the connection, as the service would send it (UDP: on the channel,
    // reliable or not, fragmented when large; TCP: in a frame).
    void inject(int connection, Bytes message, std::uint8_t channel = 0, bool reliable = true);
    // Bytes to the connection as they are (UDP: one datagram; TCP: stream bytes).
    void injectRaw(int connection, Bytes bytes);

    std::vector<Request> take();

private:
    void post(Request request);

    std::mutex mMutex;
    std::vector<Request> mRequests;
};

} // namespace LoopbackRealtime
