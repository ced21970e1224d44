// BaseCharString: base of the narrow string companions of JString (ASCII and UTF-8 bytes).
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

namespace Nexus::Common {

// Owns a 0-terminated byte buffer from MemoryManagement and a character count.
class BaseCharString : public Base {
public:
    using ToString::toString;

    BaseCharString();
    BaseCharString(const BaseCharString& other);
    BaseCharString& operator=(const BaseCharString& other);
    ~BaseCharString() override;

    // The 0-terminated bytes.
    const char* cstr() const { return mBuffer; }
    operator JString() const;
    virtual JString toJString() const = 0;
    // Bytes of the stored text (the length for ASCII, the UTF-8 bytes for UTF-8).
    virtual unsigned int size() const = 0;
    unsigned int length() const { return mLength; }

    // The text of the JString form.
    JString& toString(JString& retStr, bool withTypes = false) const override;

protected:
    void setBytes(const char* bytes, unsigned int byteCount, unsigned int length);

    char* mBuffer = nullptr;
    unsigned int mLength = 0;
    unsigned int mByteCount = 0;
};

} // namespace Nexus::Common
