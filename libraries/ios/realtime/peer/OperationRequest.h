// OperationRequest, OperationResponse and EventData: the operation messages a peer sends and receives.
#pragma once

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Object.h"

namespace Nexus::Realtime {

using OperationParameters = Common::Dictionary<Common::nByte, Common::Object>;

class OperationRequest : public Common::Base {
public:
    using ToString::toString;

    explicit OperationRequest(Common::nByte operationCode, const OperationParameters& parameters = {})
        : mOperationCode(operationCode)
        , mParameters(parameters)
    {
    }

    Common::nByte getOperationCode() const { return mOperationCode; }
    const OperationParameters& getParameters() const { return mParameters; }
    // "OperationRequest - operationCode: " + code, then " " + the parameters when asked.
    Common::JString toString(bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mOperationCode;
    OperationParameters mParameters;
};

class OperationResponse : public Common::Base {
public:
    using ToString::toString;

    OperationResponse(Common::nByte operationCode, short returnCode, const Common::JString& debugMessage,
        const OperationParameters& parameters)
        : mOperationCode(operationCode)
        , mReturnCode(returnCode)
        , mDebugMessage(debugMessage)
        , mParameters(parameters)
    {
    }

    Common::nByte getOperationCode() const { return mOperationCode; }
    short getReturnCode() const { return mReturnCode; }
    const Common::JString& getDebugMessage() const { return mDebugMessage; }
    const OperationParameters& getParameters() const { return mParameters; }
    // A copy of the parameter, or the null Object when absent.
    Common::Object getParameterForCode(Common::nByte code) const;
    Common::Object operator[](Common::nByte code) const { return getParameterForCode(code); }
    // "OperationResponse - operationCode: .., returnCode: ..", " (" debug ")" and the parameters as asked.
    Common::JString toString(bool withDebugMessage, bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::nByte mOperationCode;
    short mReturnCode;
    Common::JString mDebugMessage;
    OperationParameters mParameters;
};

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
