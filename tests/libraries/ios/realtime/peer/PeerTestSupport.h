// Shared helpers of the realtime peer tests: a recording listener, a steppable clock and service loops with deadlines.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/peer/PeerData.h"
#include "libraries/ios/realtime/peer/RealtimeListener.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace PeerTest {

using Nexus::Common::nByte;
using Bytes = std::vector<nByte>;

inline std::wstring wide(const Nexus::Common::JString& text)
{
    return std::wstring(text.cstr(), text.length());
}

class RecordingPeerListener : public Nexus::Realtime::RealtimeListener {
public:
    void onDebugOutput(int level, const Nexus::Common::JString& line) override
    {
        lines.emplace_back(level, wide(line));
    }
    void onOperationResponse(const Nexus::Realtime::OperationResponse& response) override
    {
        responses.push_back(response);
    }
    void onStatusChanged(int statusCode) override { statuses.push_back(statusCode); }
    void onEvent(const Nexus::Realtime::EventData& event) override { events.push_back(event); }
    void onPingResponse(const Nexus::Common::JString& address, unsigned int pingMs) override
    {
        pings.emplace_back(wide(address), pingMs);
    }
    bool logged(const std::wstring& text) const
    {
        for (const auto& line : lines)
            if (line.second.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    bool hasStatus(int code) const
    {
        for (int status : statuses)
            if (status == code)
                return true;
        return false;
    }

    std::vector<std::pair<int, std::wstring>> lines;
    std::vector<Nexus::Realtime::OperationResponse> responses;
    std::vector<int> statuses;
    std::vector<Nexus::Realtime::EventData> events;
    std::vector<std::pair<std::wstring, unsigned>> pings;
};

// A clock the tests step by hand (installed per peer through PeerData::clock).
struct SteppedClock {
    static std::atomic<int>& now()
    {
        static std::atomic<int> value { 0x7FFFF000 };
        return value;
    }
    static int read() { return now().load(); }
    static void advance(int ms) { now().fetch_add(ms); }
};

// The bound of a wait on the network: far above what a look-up, a ping or a reply takes on a
// loaded machine (a busy resolver can hold a look-up for seconds); waits end as soon as what
// they wait for happens.
inline constexpr int networkWaitLimitMs = 120000;

// Services the peer until `done` holds or the real-time limit passes; false on time-out.
inline bool serviceUntil(
    Nexus::Realtime::RealtimePeer& peer, const std::function<bool()>& done, int limitMs = networkWaitLimitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        peer.service();
        std::this_thread::yield();
    }
    return true;
}

// Nexus::Common::JString of a narrow text.
inline Nexus::Common::JString jstring(const std::string& text)
{
    return Nexus::Common::JString(text.c_str());
}

} // namespace PeerTest
