// CustomTypeBase: the process-wide registry of custom value types, indexed by custom type code.
#pragma once

#include "libraries/ios/realtime/common/CustomTypeFactory.h"

#include <memory>
#include <span>

namespace Nexus::Common {

// Codes 0 to 254 can be registered; 255 never. Register factories at start-up, before any value
// of the type exists, and keep them registered while such values live. Every dispatcher first calls
// checkType; for an unregistered code it does nothing and returns null, 0 or false.
class CustomTypeBase {
public:
    static constexpr unsigned int TYPE_COUNT = 255;

    // False for code 255 or when the code is taken.
    static bool registerFactory(nByte customTypeCode, std::unique_ptr<CustomTypeFactory> factory);
    template <class T> static bool registerType()
    {
        return registerFactory(T::CUSTOM_TYPE_CODE, std::make_unique<CustomTypeFactoryOf<T>>());
    }
    static void unregisterFactory(nByte customTypeCode);
    // Removes every factory (tests).
    static void reset();

    // True when a factory is registered; otherwise logs "Custom type %d is not registered!".
    static bool checkType(nByte customTypeCode);
    // True when a factory is registered, without a log line.
    static bool isRegistered(nByte customTypeCode);

    static void* create(std::size_t count, nByte customTypeCode);
    static void destroy(void* array, nByte customTypeCode);
    static std::size_t sizeOf(nByte customTypeCode);
    static void duplicate(const void* from, void* to, nByte customTypeCode);
    static bool deserialize(std::span<const nByte> bytes, void* to, nByte customTypeCode);
    static int serialize(const void* from, std::span<nByte> buffer, nByte customTypeCode);
    static bool equals(const void* left, const void* right, nByte customTypeCode);
    static void appendText(const void* value, JString& retStr, bool withTypes, nByte customTypeCode);
    // "(CustomType)" for an unregistered code.
    static JString valueLabel(nByte customTypeCode);

private:
    static const CustomTypeFactory* factory(nByte customTypeCode, bool logMissing);
};

} // namespace Nexus::Common
