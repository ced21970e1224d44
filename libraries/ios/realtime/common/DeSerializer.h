// DeSerializer: reads BinaryV16 values one after another from a received buffer.
#pragma once

#include "libraries/ios/realtime/common/DeSerializerImplementation.h"

namespace Nexus::Common {

class DeSerializer : public Base {
public:
    using ToString::toString;

    // Reads `length` bytes at `data` (not owned; must outlive the reader).
    DeSerializer(const nByte* data, int length);

    // Reads the next value with its type byte into `target`; false at the end of the buffer or when
    // the value is refused.
    bool pop(Object& target);
    bool hasRemaining() const { return mImplementation.getRemaining() > 0; }
    int getLength() const { return mLength; }
    Helpers::DeSerializerImplementation& getImplementation() { return mImplementation; }

    // The texts of every value from the position on; afterwards reading starts again at the first.
    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    Helpers::DeSerializerImplementation mImplementation;
    int mLength;
};

} // namespace Nexus::Common
