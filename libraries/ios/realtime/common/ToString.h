// ToString and Base: the roots of the realtime client's class tree (text of a value and its class label).
#pragma once

#include "libraries/ios/realtime/common/Types.h"

namespace Nexus::Common {

class JString;

// Every class of the realtime client can describe itself as text.
class ToString {
public:
    ToString() = default;
    ToString(const ToString&) = default;
    ToString& operator=(const ToString&) = default;
    virtual ~ToString() = default;

    // "(" + the unqualified class name + ")", e.g. "(JVector<Object>)".
    virtual JString typeLabel() const;
    // Appends the text of this object to retStr and returns retStr.
    virtual JString& toString(JString& retStr, bool withTypes = false) const = 0;
    // The text of this object as a new string.
    JString toString(bool withTypes = false) const;
};

// Base of most classes of the realtime client.
class Base : public ToString {
public:
    using ToString::toString;
};

namespace Helpers {
// Turns a demangled C++ type name into the label form: no "class "/"struct " words, no spaces,
// "*" as "[]", and every namespace or class qualifier removed (also inside template arguments).
JString unqualifiedTypeName(const char* demangledName);
} // namespace Helpers

} // namespace Nexus::Common
