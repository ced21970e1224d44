#include "libraries/ios/realtime/peer/OperationRequest.h"

namespace Nexus::Realtime {

namespace {
Common::Object parameterOf(const OperationParameters& parameters, Common::nByte code)
{
    const Common::Object* value = parameters.getValue(code);
    return value ? *value : Common::Object();
}
} // namespace

Common::JString OperationRequest::toString(bool withParameters, bool withTypes) const
{
    Common::JString text(L"OperationRequest - operationCode: ");
    text += mOperationCode;
    if (withParameters) {
        text += L" ";
        mParameters.toString(text, withTypes);
    }
    return text;
}

Common::JString& OperationRequest::toString(Common::JString& retStr, bool withTypes) const
{
    return retStr += toString(false, withTypes);
}

Common::Object OperationResponse::getParameterForCode(Common::nByte code) const
{
    return parameterOf(mParameters, code);
}

Common::JString OperationResponse::toString(bool withDebugMessage, bool withParameters, bool withTypes) const
{
    Common::JString text(L"OperationResponse - operationCode: ");
    text += mOperationCode;
    text += L", returnCode: ";
    text += mReturnCode;
    if (withDebugMessage && mDebugMessage.length()) {
        text += L" (";
        text += mDebugMessage;
        text += L")";
    }
    if (withParameters) {
        text += L" ";
        mParameters.toString(text, withTypes);
    }
    return text;
}

Common::JString& OperationResponse::toString(Common::JString& retStr, bool withTypes) const
{
    return retStr += toString(false, false, withTypes);
}

Common::Object EventData::getParameterForCode(Common::nByte code) const
{
    return parameterOf(mParameters, code);
}

Common::JString EventData::toString(bool withParameters, bool withTypes) const
{
    Common::JString text(L"EventData - code: ");
    text += mCode;
    if (withParameters) {
        text += L" ";
        mParameters.toString(text, withTypes);
    }
    return text;
}

Common::JString& EventData::toString(Common::JString& retStr, bool withTypes) const
{
    return retStr += toString(false, withTypes);
}

} // namespace Nexus::Realtime
