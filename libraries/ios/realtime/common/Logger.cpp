/*
 * Turns a log call into one line of text for the listener. log packs its variable arguments for
 * vlog, which drops unwanted lines before any formatting, builds the columns as a byte string,
 * formats the message into a fixed stack buffer and joins the two in a JString. The common logger
 * is one static object that resetCommonLogger changes in place, so references to it stay valid.
 */
#include "libraries/ios/realtime/common/Logger.h"

#include "libraries/ios/realtime/common/BaseListener.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/UTF8String.h"

#include <sys/time.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <string_view>

namespace Nexus::Common {

namespace {
const char* levelName(int level)
{
    switch (level) {
    case DebugLevel::FATAL:
        return "FATAL";
    case DebugLevel::ERROR:
        return "ERROR";
    case DebugLevel::WARNING:
        return "WARNING";
    case DebugLevel::INFO:
        return "INFO";
    case DebugLevel::DEBUG:
        return "DEBUG";
    default:
        return "UNKNOWN";
    }
}

// Appends `text` left-justified to `width` bytes, then one space.
void appendColumn(std::string& line, std::string_view text, std::size_t width)
{
    // Text wider than the column is kept whole and shifts the later columns; the size test also
    // keeps the unsigned subtraction from wrapping. "ERROR" at width 7 gets two padding spaces,
    // then the separator.
    line.append(text);
    if (text.size() < width)
        line.append(width - text.size(), ' ');
    line += ' ';
}

std::string timeColumn()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    tm local {};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char date[21] = {};
    std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &local);
    char stamp[40] = {};
    // The microseconds are zero-padded to six digits so that they read as a fraction: 1234 gives
    // ",001234".
    std::snprintf(stamp, sizeof(stamp), "%s,%06d", date, static_cast<int>(now.tv_usec));
    return stamp;
}

std::string functionColumn(const char* function, int depth, bool printBrackets)
{
    std::string name = function ? function : "";
    if (depth >= 0) {
        auto qualifiers = [&name] {
            std::size_t count = 0;
            for (std::size_t pos = name.find("::"); pos != std::string::npos; pos = name.find("::", pos + 2))
                ++count;
            return count;
        };
        // Drops the outermost qualifier until at most depth remain: "A::B::f" with depth 1 becomes
        // "B::f". The cast relies on the depth >= 0 test above, as a negative depth would turn
        // into a huge count.
        while (qualifiers() > static_cast<std::size_t>(depth))
            name.erase(0, name.find("::") + 2);
    }
    if (printBrackets)
        name += "()";
    return name;
}
} // namespace

const char* Helpers::fileNameOfPath(const char* path)
{
    if (!path)
        return "";
    // Backslashes count only in a path without any slash. The result points into the caller's
    // path, so it lives no longer than that.
    const char* slash = std::strrchr(path, '/');
    if (slash && slash != path)
        return slash + 1;
    if (!slash) {
        const char* backslash = std::strrchr(path, '\\');
        if (backslash && backslash != path)
            return backslash + 1;
    }
    return path;
}

Logger::Logger(int debugLevel)
    : mDebugLevel(debugLevel)
{
}

bool Logger::setLevel(int debugLevel)
{
    // Only the upper end is checked: a negative level is accepted and drops every line with a
    // higher level number.
    if (debugLevel > DebugLevel::DEBUG)
        return false;
    mDebugLevel = debugLevel;
    return true;
}

void Logger::log(int debugLevel, const char* file, const char* function, bool printBrackets, unsigned int line,
    const EG_CHAR* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    vlog(debugLevel, file, function, printBrackets, line, format, arguments);
    va_end(arguments);
}

void Logger::vlog(int debugLevel, const char* file, const char* function, bool printBrackets, unsigned int line,
    const EG_CHAR* format, va_list arguments) const
{
    if (debugLevel > mDebugLevel || !mListener)
        return;
    // The listener is application code: it never runs while this thread keeps the pools' lock.
    MemoryManagement::ForeignCallScope foreign;
    std::string prefix;
    if (mFormatOptions.getAddTimestamp()) {
        prefix += timeColumn();
        prefix += ' ';
    }
    if (mFormatOptions.getAddLevel())
        appendColumn(prefix, levelName(debugLevel), 7);
    if (mFormatOptions.getAddFile())
        appendColumn(prefix, Helpers::fileNameOfPath(file), 30);
    if (mFormatOptions.getAddFunction())
        appendColumn(prefix, functionColumn(function, mFormatOptions.getFunctionQualifierDepth(), printBrackets), 60);
    if (mFormatOptions.getAddLine())
        appendColumn(prefix, std::to_string(line), 5);

    // Zero-filled so that a null format leaves an empty message after the columns.
    EG_CHAR message[MESSAGE_BUFFER_SIZE] = {};
    if (format)
        std::vswprintf(message, MESSAGE_BUFFER_SIZE, format, arguments);
    // A message that did not fit is kept cut at the buffer's end.
    message[MESSAGE_BUFFER_SIZE - 1] = 0;

    // The columns are bytes and are decoded as UTF-8 here, while the message is already wide and
    // is appended as it is.
    JString text(prefix.c_str());
    text += message;
    mListener->onDebugOutput(debugLevel, text);
}

JString& Logger::toString(JString& retStr, bool withTypes) const
{
    retStr += L"{debugLevel: ";
    retStr += mDebugLevel;
    retStr += L", formatOptions: ";
    mFormatOptions.toString(retStr, withTypes);
    retStr += L"}";
    return retStr;
}

namespace {
Logger& commonLoggerInstance()
{
    // Built on the first call, so code that logs during static initialisation also finds a
    // constructed logger.
    static Logger logger(DebugLevel::WARNING);
    return logger;
}
} // namespace

Logger& commonLogger()
{
    return commonLoggerInstance();
}

void resetCommonLogger()
{
    Logger& logger = commonLoggerInstance();
    logger.setLevel(DebugLevel::WARNING);
    logger.setListener(nullptr);
    logger.setFormatOptions(LogFormatOptions());
}

} // namespace Nexus::Common
