/*
 * Hands all decoding to DeSerializerImplementation and adds the check for the end of the buffer.
 */
#include "libraries/ios/realtime/common/DeSerializer.h"

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::Common {

DeSerializer::DeSerializer(const nByte* data, int length)
    : mImplementation(data, length)
    , mLength(mImplementation.getLength())
{
}

bool DeSerializer::pop(Object& target)
{
    // Stopping here leaves the target as it was; readObject would release it and log an error.
    if (mImplementation.getRemaining() <= 0)
        return false;
    return mImplementation.readObject(target);
}

JString& DeSerializer::toString(JString& retStr, bool withTypes) const
{
    return mImplementation.toString(retStr, withTypes);
}

} // namespace Nexus::Common
