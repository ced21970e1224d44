// EventData: an event a server sends, with its code and parameters.
#pragma once

#include "libraries/ios/realtime/peer/OperationRequest.h"

namespace Nexus::Realtime {

class EventData : public Common::Base {
public:
    using ToString::toString;

    EventData(Common::nByte code, const OperationParameters& parameters)
        : mCode(code)
        , mParameters(parameters)
    {
    }

    Common::nByte getCode() const { return mCode; }
    const OperationParameters& getParameters() const { return mParameters; }
    Common::Object getParameterForCode(Common::nByte code) const;
    Common::Object operator[](Common::nByte code) const { return getParameterForCode(code); }
    // "EventData - code: " + code, then " " + the parameters when asked.
    Common::JString toString(bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mCode;
    OperationParameters mParameters;
};

} // namespace Nexus::Realtime
