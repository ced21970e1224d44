#include "libraries/ios/realtime/common/CustomTypeBase.h"

#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <array>

namespace Nexus::Common {

namespace {
std::array<std::unique_ptr<CustomTypeFactory>, CustomTypeBase::TYPE_COUNT>& registry()
{
    static std::array<std::unique_ptr<CustomTypeFactory>, CustomTypeBase::TYPE_COUNT> factories;
    return factories;
}
} // namespace

bool CustomTypeBase::registerFactory(nByte customTypeCode, std::unique_ptr<CustomTypeFactory> factory)
{
    if (customTypeCode >= TYPE_COUNT || !factory || registry()[customTypeCode])
        return false;
    registry()[customTypeCode] = std::move(factory);
    return true;
}

void CustomTypeBase::unregisterFactory(nByte customTypeCode)
{
    if (customTypeCode < TYPE_COUNT)
        registry()[customTypeCode].reset();
}

void CustomTypeBase::reset()
{
    for (auto& entry : registry())
        entry.reset();
}

const CustomTypeFactory* CustomTypeBase::factory(nByte customTypeCode, bool logMissing)
{
    const CustomTypeFactory* found = customTypeCode < TYPE_COUNT ? registry()[customTypeCode].get() : nullptr;
    if (!found && logMissing)
        NEXUS_COMMON_LOG_ERROR("checkType", L"Custom type %d is not registered!", static_cast<int>(customTypeCode));
    return found;
}

bool CustomTypeBase::checkType(nByte customTypeCode)
{
    return factory(customTypeCode, true) != nullptr;
}

bool CustomTypeBase::isRegistered(nByte customTypeCode)
{
    return factory(customTypeCode, false) != nullptr;
}

void* CustomTypeBase::create(std::size_t count, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    return entry ? entry->create(count) : nullptr;
}

void CustomTypeBase::destroy(void* array, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    if (!array)
        return;
    if (const CustomTypeFactory* entry = factory(customTypeCode, true))
        entry->destroy(array);
}

std::size_t CustomTypeBase::sizeOf(nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    return entry ? entry->sizeOf() : 0;
}

void CustomTypeBase::duplicate(const void* from, void* to, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    if (const CustomTypeFactory* entry = factory(customTypeCode, true))
        entry->duplicate(from, to);
}

bool CustomTypeBase::deserialize(std::span<const nByte> bytes, void* to, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    return entry && entry->deserialize(bytes, to);
}

int CustomTypeBase::serialize(const void* from, std::span<nByte> buffer, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    // An unregistered type writes an empty body (checkType has logged it), which the reader skips.
    return entry ? entry->serialize(from, buffer) : 0;
}

bool CustomTypeBase::equals(const void* left, const void* right, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    return entry && entry->equals(left, right);
}

void CustomTypeBase::appendText(const void* value, JString& retStr, bool withTypes, nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    if (const CustomTypeFactory* entry = factory(customTypeCode, true))
        entry->appendText(value, retStr, withTypes);
}

JString CustomTypeBase::valueLabel(nByte customTypeCode)
{
    // The factory is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    const CustomTypeFactory* entry = factory(customTypeCode, true);
    return entry ? entry->valueLabel() : JString(L"(CustomType)");
}

} // namespace Nexus::Common
