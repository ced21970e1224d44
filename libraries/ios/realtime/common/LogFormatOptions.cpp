/*
 * Writes the column switches as one brace-enclosed text; the function qualifier depth is left out,
 * so options that differ only in it give the same text.
 */
#include "libraries/ios/realtime/common/LogFormatOptions.h"

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::Common {

JString& LogFormatOptions::toString(JString& retStr, bool) const
{
    retStr += L"{addTime: ";
    retStr += mAddTimestamp;
    retStr += L", addLevel: ";
    retStr += mAddLevel;
    retStr += L", addFile: ";
    retStr += mAddFile;
    retStr += L", addFunction: ";
    retStr += mAddFunction;
    retStr += L", addLine: ";
    retStr += mAddLine;
    retStr += L"}";
    return retStr;
}

} // namespace Nexus::Common
