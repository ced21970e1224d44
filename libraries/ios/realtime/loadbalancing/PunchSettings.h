// PunchSettings: the process-wide punch-through settings: the three STUN endpoints, the time stamp that spaces the
// binding requests, and the millisecond clock the punch-through reads.
#pragma once

#include <netinet/in.h>

#include <array>
#include <string>

namespace Nexus::Realtime::Punchthrough {

class PunchSettings {
public:
    static constexpr int STUN_SERVER_COUNT = 3;
    using StunServers = std::array<sockaddr_in, STUN_SERVER_COUNT>;

    // The one instance, made on first use.
    static PunchSettings& instance();
    // Restores the start-up state: no endpoints set, no binding request made, the realtime clock (tests).
    static void resetForTests();

    // "a.b.c.d:port" texts; one that does not parse becomes the all-zero address. Only the first entry is used: it
    // answers binding requests. Unset, every entry is all-zero, so nothing leaves the machine.
    void setStunServers(const std::array<std::string, STUN_SERVER_COUNT>& endpoints);
    const StunServers& getStunServers() const { return mStunServers; }
    const sockaddr_in& firstStunServer() const { return mStunServers[0]; }

    // The time of the last binding request of the process (also of the first attempt, which sends nothing).
    bool hasBindingRequestStamp() const { return mHasStamp; }
    int getBindingRequestStamp() const { return mStamp; }
    void setBindingRequestStamp(int time)
    {
        mStamp = time;
        mHasStamp = true;
    }

    int now() const { return mClock(); }
    // Tests step their own clock; null restores the realtime clock.
    void setClock(int (*clock)());

    // The address of an "a.b.c.d:port" text, all-zero when it does not parse.
    static sockaddr_in parseEndpoint(const std::string& text);

private:
    PunchSettings();

    StunServers mStunServers {};
    int mStamp = 0;
    bool mHasStamp = false;
    int (*mClock)();
};

} // namespace Nexus::Realtime::Punchthrough
