// Logger: formats the realtime client's diagnostic lines and hands them to a BaseListener.
#pragma once

#include "libraries/ios/realtime/common/LogFormatOptions.h"
#include "libraries/ios/realtime/common/Types.h"

#include <cstdarg>

namespace Nexus::Common {

class BaseListener;

// A line is the optional columns time, level, file, function and line, each left-justified
// (7, 30, 60 and 5 bytes) and followed by a space, then the message. Lines above the threshold and
// lines of a logger without listener are dropped. Any thread may log; the listener is called on it.
class Logger : public ToString {
public:
    using ToString::toString;

    explicit Logger(int debugLevel = DebugLevel::WARNING);

    // Returns false and keeps the threshold for a level above DEBUG (4).
    bool setLevel(int debugLevel);
    int getLevel() const { return mDebugLevel; }
    // Not owned; null stops all output.
    void setListener(BaseListener* listener) { mListener = listener; }
    BaseListener* getListener() const { return mListener; }
    LogFormatOptions& getFormatOptions() { return mFormatOptions; }
    const LogFormatOptions& getFormatOptions() const { return mFormatOptions; }
    void setFormatOptions(const LogFormatOptions& options) { mFormatOptions = options; }

    // Writes one line; `format` follows the wide printf rules (use %ls for wide strings). Messages
    // longer than 1023 characters are cut there.
    void log(int debugLevel, const char* file, const char* function, bool printBrackets, unsigned int line,
        const EG_CHAR* format, ...) const;
    void vlog(int debugLevel, const char* file, const char* function, bool printBrackets, unsigned int line,
        const EG_CHAR* format, va_list arguments) const;

    // {debugLevel: 2, formatOptions: {...}}
    JString& toString(JString& retStr, bool withTypes = false) const override;

    static constexpr int MESSAGE_BUFFER_SIZE = 1024;

private:
    int mDebugLevel;
    BaseListener* mListener = nullptr;
    LogFormatOptions mFormatOptions;
};

// The process-wide logger of the common layer (threshold WARNING, no listener until one is set).
Logger& commonLogger();
// Restores the common logger to its start-up state (tests).
void resetCommonLogger();

namespace Helpers {
// The file column: the path after its last "/" (else after its last "\"); a separator at the
// very first position does not count.
const char* fileNameOfPath(const char* path);
} // namespace Helpers

} // namespace Nexus::Common

// Reports an error of the common layer to its logger, naming `function` as the function column.
#define NEXUS_COMMON_LOG_ERROR(function, ...)                                                                          \
    ::Nexus::Common::commonLogger().log(                                                                               \
        ::Nexus::Common::DebugLevel::ERROR, __FILE__, function, true, __LINE__, __VA_ARGS__)
