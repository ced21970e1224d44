// LogFormatOptions: which columns a Logger puts in front of each message.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

namespace Nexus::Common {

class LogFormatOptions : public ToString {
public:
    using ToString::toString;

    bool getAddTimestamp() const { return mAddTimestamp; }
    bool getAddLevel() const { return mAddLevel; }
    bool getAddFile() const { return mAddFile; }
    bool getAddFunction() const { return mAddFunction; }
    // At most this many leading "::" qualifiers stay in the function column; -1 keeps all.
    int getFunctionQualifierDepth() const { return mFunctionQualifierDepth; }
    bool getAddLine() const { return mAddLine; }

    LogFormatOptions& setAddTimestamp(bool add)
    {
        mAddTimestamp = add;
        return *this;
    }
    LogFormatOptions& setAddLevel(bool add)
    {
        mAddLevel = add;
        return *this;
    }
    LogFormatOptions& setAddFile(bool add)
    {
        mAddFile = add;
        return *this;
    }
    LogFormatOptions& setAddFunction(bool add)
    {
        mAddFunction = add;
        return *this;
    }
    LogFormatOptions& setFunctionQualifierDepth(int depth)
    {
        mFunctionQualifierDepth = depth;
        return *this;
    }
    LogFormatOptions& setAddLine(bool add)
    {
        mAddLine = add;
        return *this;
    }

    // {addTime: true, addLevel: true, addFile: true, addFunction: true, addLine: true}
    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    bool mAddTimestamp = true;
    bool mAddLevel = true;
    bool mAddFile = true;
    bool mAddFunction = true;
    int mFunctionQualifierDepth = -1;
    bool mAddLine = true;
};

} // namespace Nexus::Common
