/*
 * Manages the byte buffer behind the narrow strings: construction, copying and assignment go
 * through setBytes, and text output goes through the subclass's toJString.
 */
#include "libraries/ios/realtime/common/BaseCharString.h"

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <cstring>

namespace Nexus::Common {

BaseCharString::BaseCharString()
{
    setBytes(nullptr, 0, 0);
}

BaseCharString::BaseCharString(const BaseCharString& other)
    : Base(other)
{
    setBytes(other.mBuffer, other.mByteCount, other.mLength);
}

BaseCharString& BaseCharString::operator=(const BaseCharString& other)
{
    if (this != &other)
        setBytes(other.mBuffer, other.mByteCount, other.mLength);
    return *this;
}

BaseCharString::~BaseCharString()
{
    MemoryManagement::deallocateArray(mBuffer);
}

// The new buffer is filled before the old one is freed, so bytes may point into mBuffer itself.
// The closing 0 is not written here: it depends on allocateArray handing out zeroed chars. With
// byteCount 0, bytes may be null.
void BaseCharString::setBytes(const char* bytes, unsigned int byteCount, unsigned int length)
{
    char* buffer = MemoryManagement::allocateArray<char>(static_cast<std::size_t>(byteCount) + 1);
    if (byteCount)
        std::memcpy(buffer, bytes, byteCount);
    MemoryManagement::deallocateArray(mBuffer);
    mBuffer = buffer;
    mByteCount = byteCount;
    mLength = length;
}

BaseCharString::operator JString() const
{
    return toJString();
}

JString& BaseCharString::toString(JString& retStr, bool withTypes) const
{
    return toJString().toString(retStr, withTypes);
}

} // namespace Nexus::Common
