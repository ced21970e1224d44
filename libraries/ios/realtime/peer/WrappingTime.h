// WrappingTime: sums and differences of the peer's 32-bit millisecond times, which wrap like the clock does.
#pragma once

#include <cstdint>

namespace Nexus::Realtime::Internal {

// later - earlier, as the clock counts across its wrap.
inline int elapsed(int later, int earlier)
{
    return static_cast<int>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

// time + offset, wrapping.
inline int wrapAdd(int time, int offset)
{
    return static_cast<int>(static_cast<std::uint32_t>(time) + static_cast<std::uint32_t>(offset));
}

} // namespace Nexus::Realtime::Internal
