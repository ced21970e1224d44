/*
 * Looks up an event's parameters by code and renders the event as text, with the parameter table
 * only on request.
 */
#include "libraries/ios/realtime/peer/EventData.h"

namespace Nexus::Realtime {

Common::Object EventData::getParameterForCode(Common::nByte code) const
{
    // A code missing from the table yields a default-constructed Object instead of an error.
    const Common::Object* value = mParameters.getValue(code);
    return value ? *value : Common::Object();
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
