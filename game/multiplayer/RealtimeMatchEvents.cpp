/*
 * Converts between C++ values and the payloads of the match events. Readers check type, dimensions
 * and size before touching the data and answer nothing on a mismatch; `nameFromPayload` builds on
 * `byteArray`.
 */
#include "game/multiplayer/RealtimeMatchEvents.h"

#include "engine/core/StringUtils.h"
#include "libraries/ios/realtime/common/Types.h"

#include <algorithm>
#include <cstring>

namespace RealtimeMatchEvents {

using Nexus::Common::Object;
namespace TypeCode = Nexus::Common::TypeCode;

NamePayload namePayload(std::string_view displayName)
{
    NamePayload payload {};
    const std::string cut = utf8Truncate(displayName, NAME_CHARACTERS, "");
    // The limit is needed again in bytes: 31 characters of three bytes each make 93, of which 31
    // are copied. The last byte thus stays zero.
    const std::size_t bytes = std::min(cut.size(), static_cast<std::size_t>(NAME_CHARACTERS));
    std::memcpy(payload.data(), cut.data(), bytes);
    return payload;
}

std::optional<std::vector<std::uint8_t>> byteArray(const Object& content)
{
    if (content.getType() != TypeCode::BYTE || content.getDimensions() != 1)
        return std::nullopt;
    // The size is a signed short, so 40000 elements would read as -25536 and be refused.
    const short* sizes = content.getSizes();
    if (sizes == nullptr || sizes[0] < 0)
        return std::nullopt;
    const int count = std::min<int>(sizes[0], content.getElementCount());
    if (count <= 0)
        return std::vector<std::uint8_t> {};
    const auto* data = static_cast<const std::uint8_t*>(content.getData());
    if (data == nullptr)
        return std::nullopt;
    return std::vector<std::uint8_t>(data, data + count);
}

std::optional<std::int32_t> intValue(const Object& content)
{
    if (content.getType() != TypeCode::INTEGER || content.getDimensions() != 0 || content.getData() == nullptr)
        return std::nullopt;
    std::int32_t value = 0;
    // Copied bytewise, so the data need not be aligned for an int.
    std::memcpy(&value, content.getData(), sizeof value);
    return value;
}

std::optional<std::string> nameFromPayload(const Object& content)
{
    const std::optional<std::vector<std::uint8_t>> bytes = byteArray(content);
    if (!bytes || bytes->size() < static_cast<std::size_t>(NAME_BYTES))
        return std::nullopt;
    // Without a zero in the first 32 bytes, all 32 become the name.
    const auto end = std::find(bytes->begin(), bytes->begin() + NAME_BYTES, std::uint8_t { 0 });
    return std::string(bytes->begin(), end);
}

} // namespace RealtimeMatchEvents
