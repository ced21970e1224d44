/*
 * Looks up single parameters of a response and renders the response as text. The short toString
 * appends to the caller's string by way of the long one.
 */
#include "libraries/ios/realtime/peer/OperationResponse.h"

namespace Nexus::Realtime {

Common::Object OperationResponse::getParameterForCode(Common::nByte code) const
{
    const Common::Object* value = mParameters.getValue(code);
    return value ? *value : Common::Object();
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
    // With both flags false the debug message and parameters are left out, so withTypes has no
    // effect here.
    return retStr += toString(false, false, withTypes);
}

} // namespace Nexus::Realtime
