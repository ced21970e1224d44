// OperationRequest: an operation a peer sends, with the parameter table shared by every operation message.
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

} // namespace Nexus::Realtime
