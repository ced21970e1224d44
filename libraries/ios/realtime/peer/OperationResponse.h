// OperationResponse: a server's answer to an operation, with its return code, debug message and parameters.
#pragma once

#include "libraries/ios/realtime/peer/OperationRequest.h"

namespace Nexus::Realtime {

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

} // namespace Nexus::Realtime
