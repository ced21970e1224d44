/*
 * Holds the settings that all punch-through code in the process shares and turns endpoint texts
 * into socket addresses. A text is accepted whole or not at all, so no half-filled address gets
 * into the settings.
 */
#include "libraries/ios/realtime/loadbalancing/PunchSettings.h"

#include "libraries/ios/realtime/common/EGTime.h"

#include <arpa/inet.h>

#include <charconv>

namespace Nexus::Realtime::Punchthrough {

namespace {
constexpr unsigned int MAX_PORT = 65535;
}

PunchSettings::PunchSettings()
    : mClock(&Common::getTimeMs)
{
    // Gives unset servers the same form as a text that failed to parse: IPv4 family, zero IP and
    // port.
    for (sockaddr_in& server : mStunServers)
        server.sin_family = AF_INET;
}

PunchSettings& PunchSettings::instance()
{
    static PunchSettings settings;
    return settings;
}

void PunchSettings::resetForTests()
{
    // Copies a fresh object over the instance, so references handed out earlier stay valid.
    instance() = PunchSettings();
}

void PunchSettings::setStunServers(const std::array<std::string, STUN_SERVER_COUNT>& endpoints)
{
    for (int i = 0; i < STUN_SERVER_COUNT; ++i)
        mStunServers[static_cast<std::size_t>(i)] = parseEndpoint(endpoints[static_cast<std::size_t>(i)]);
}

void PunchSettings::setClock(int (*clock)())
{
    mClock = clock ? clock : &Common::getTimeMs;
}

sockaddr_in PunchSettings::parseEndpoint(const std::string& text)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return address;
    unsigned int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // from_chars stops at the first character that is no digit, so "3478x" parses as 3478 and just
    // the end check below rejects it.
    const auto parsed = std::from_chars(first, last, port);
    in_addr ip {};
    if (first == last || parsed.ec != std::errc() || parsed.ptr != last || port > MAX_PORT
        || inet_pton(AF_INET, text.substr(0, colon).c_str(), &ip) != 1)
        return address;
    address.sin_addr = ip;
    // Socket addresses hold the port in network byte order; the range check above makes the
    // narrowing cast lossless.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

} // namespace Nexus::Realtime::Punchthrough
