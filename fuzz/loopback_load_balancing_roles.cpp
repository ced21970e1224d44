// Fuzz target: the loopback service's load-balancing request handlers. The input is a sequence of requests, each
// prefixed by one byte choosing the connection (low two bits) and the role (next two bits) and a two-byte length;
// every request is read as the service reads it and handled. The master and game-server connections start
// authenticated with a secret of the name server, so that rooms are reached. Nothing may crash, leak or read past a
// request.
#include "tools/realtime_service/LoadBalancingRoles.h"
#include "tools/realtime_service/LoopbackService.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace LoopbackRealtime;
    int now = 0;
    LoadBalancingRoles roles({ { "us", "127.0.0.1:2", "127.0.0.1:3" } }, [&now] { return now += 7; });
    constexpr Role ROLES[] = { Role::NAME_SERVER, Role::MASTER, Role::GAME, Role::STUN };
    constexpr std::uint64_t PER_ROLE = 10;
    Request login;
    login.code = 230;
    login.parameters.push_back({ 225, stringValue("fuzzer") });
    const auto answer = roles.handle(100, Role::NAME_SERVER, "us", login, false);
    // The answer's body: code, return code, null debug message, then the parameters as a request reads them.
    std::optional<Request> granted;
    if (!answer.empty() && answer.front().body.size() > 4)
        granted = readRequest(answer.front().body.data() + 3, answer.front().body.size() - 3);
    const Parameter* secret = granted ? granted->find(221) : nullptr;
    for (std::uint64_t c = 0; secret && c < 4; ++c) {
        Request authenticate;
        authenticate.code = 230;
        authenticate.parameters.push_back(*secret);
        roles.handle(1 + c + PER_ROLE * 1, Role::MASTER, "us", authenticate, false);
        roles.handle(1 + c + PER_ROLE * 2, Role::GAME, "us", authenticate, false);
    }
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t selector = data[at];
        const std::size_t length = static_cast<std::size_t>((data[at + 1] << 8) | data[at + 2]);
        at += 3;
        if (length > size - at)
            break;
        if (const auto request = readRequest(data + at, length)) {
            const unsigned role = (selector >> 2) & 3;
            const std::uint64_t connection = 1 + (selector & 3) + PER_ROLE * role;
            if (selector & 0x80)
                roles.closed(connection);
            else
                roles.handle(connection, ROLES[role], "us", *request, false);
        }
        at += length;
    }
    roles.dump();
    return 0;
}
