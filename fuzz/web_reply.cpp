// Feeds arbitrary text as a web-service reply to the redeem and server-time readers.
#include "engine/online/INetworking.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Data reply = Data::fromJson(text);
    (void)INetworking::isValidRedeemReply(reply);
    int64_t seconds = 0;
    if (INetworking::readServerTime(reply, seconds) && seconds <= 0)
        __builtin_trap();
    return 0;
}
