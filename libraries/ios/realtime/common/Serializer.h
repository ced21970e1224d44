// Serializer: writes Objects one after another in the BinaryV16 encoding.
#pragma once

#include "libraries/ios/realtime/common/SerializerImplementation.h"

namespace Nexus::Common {

class Serializer : public Base {
public:
    using ToString::toString;

    // Appends one value (with its type byte unless setType is false); false when it cannot be
    // written, leaving the bytes written before it.
    bool push(const Object& value, bool setType = true) { return mImplementation.serialize(value, setType); }

    const nByte* getData() const { return mImplementation.getData(); }
    int getSize() const { return mImplementation.getSize(); }
    Helpers::SerializerImplementation& getImplementation() { return mImplementation; }

    JString& toString(JString& retStr, bool withTypes = false) const override
    {
        return mImplementation.toString(retStr, withTypes);
    }

private:
    Helpers::SerializerImplementation mImplementation;
};

} // namespace Nexus::Common
