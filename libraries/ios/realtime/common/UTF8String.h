// UTF8String: a string held as UTF-8 bytes.
#pragma once

#include "libraries/ios/realtime/common/BaseCharString.h"

namespace Nexus::Common {

// length() counts characters (UTF-8 sequences), byteSize() the bytes.
class UTF8String : public BaseCharString {
public:
    UTF8String();
    // 0-terminated UTF-8 bytes, copied; null gives the empty string.
    UTF8String(const char* utf8);
    // `byteCount` bytes of UTF-8, copied (the bytes need no terminator).
    UTF8String(const char* utf8, unsigned int byteCount);
    UTF8String(const JString& text);

    JString toJString() const override;
    unsigned int size() const override { return byteSize(); }
    unsigned int byteSize() const { return mByteCount; }
};

} // namespace Nexus::Common
