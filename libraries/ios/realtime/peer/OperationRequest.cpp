/*
 * Renders an operation request as text; the overload that appends to a caller's string leaves the
 * parameters out, so withTypes has no effect there.
 */
#include "libraries/ios/realtime/peer/OperationRequest.h"

namespace Nexus::Realtime {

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

} // namespace Nexus::Realtime
