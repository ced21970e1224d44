// BaseListener: the receiver of the realtime client's finished log lines.
#pragma once

namespace Nexus::Common {

class JString;

class BaseListener {
public:
    virtual ~BaseListener() = default;
    // Called on the logging thread with the line's debug level.
    virtual void onDebugOutput(int debugLevel, const JString& string) = 0;
};

} // namespace Nexus::Common
