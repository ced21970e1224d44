/*
 * Gives component sizes, packs direction components into signed bytes and keeps a mesh's channels
 * sorted by slot.
 */
#include "engine/resources/Pmb2File.h"

#include <algorithm>
#include <cmath>

// Bytes per component; 0 marks a type without a known size.
std::int32_t pmb2::componentSize(std::int32_t type)
{
    switch (type) {
    case 0:
    case 1:
    case 8:
    case 15:
        return 1;
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
        return 4;
    default:
        return 0;
    }
}

const Pmb2Channel* Pmb2Mesh::findChannel(std::int32_t code) const
{
    for (const Pmb2Channel& channel : channels) {
        if (channel.code == code)
            return &channel;
    }
    return nullptr;
}

// Maps 1.0 to 127, -1.0 to -128 and 0.0 to 0. The negated comparison also catches NaN, which gives
// 0.
std::int8_t pmb2::directionByte(double component)
{
    const double value = std::trunc((component * 255.0 - 1.0) * 0.5);
    if (!(value >= -128.0))
        return std::isnan(value) ? 0 : -128;
    return static_cast<std::int8_t>(std::min(value, 127.0));
}

// Replaces the channel of an equal slot, otherwise inserts in order: slot 3 goes between 1 and 4.
void Pmb2Mesh::declareChannel(Pmb2Channel channel)
{
    auto place
        = std::find_if(channels.begin(), channels.end(), [&](const Pmb2Channel& c) { return c.slot >= channel.slot; });
    if (place != channels.end() && place->slot == channel.slot)
        *place = std::move(channel);
    else
        channels.insert(place, std::move(channel));
}
