#include "engine/resources/Pmb2File.h"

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
