// Feeds arbitrary text as a notification payload (JSON) to the flattening of its user info.
#include "engine/platform/INotificationServices.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Data payload;
    payload.parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    const Data flat = flattenNotification(payload);
    (void)flat.findChildText("message");
    return 0;
}
