// ANSIString: a string of ASCII bytes, one per character.
#pragma once

#include "libraries/ios/realtime/common/BaseCharString.h"

namespace Nexus::Common {

class ANSIString : public BaseCharString {
public:
    ANSIString();
    // Copied; null gives the empty string.
    ANSIString(const char* text);
    // Characters outside ASCII become '?'.
    ANSIString(const JString& text);
    ANSIString(const EG_CHAR* text);

    JString toJString() const override;
    unsigned int size() const override { return mLength; }
};

} // namespace Nexus::Common
