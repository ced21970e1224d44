#include "engine/resources/SerialNumbers.h"

namespace {

std::int32_t& counter()
{
    static std::int32_t value = initialSerialNumber;
    return value;
}

} // namespace

std::int32_t nextSerialNumber()
{
    std::int32_t& value = counter();
    // Wraps like the stored 32-bit counter instead of overflowing into undefined behaviour.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
    return value;
}

void raiseSerialNumber(std::int32_t value, bool force)
{
    std::int32_t& current = counter();
    if (current < value || force) {
        current = value;
    }
}

std::int32_t currentSerialNumber()
{
    return counter();
}

void resetSerialNumbers()
{
    counter() = initialSerialNumber;
}
