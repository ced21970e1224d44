/*
 * Holds two replaceable callbacks, the line writer and the query for whether lines are wanted, and
 * passes log text to the writer while one is set.
 */
#include "game/data/LockstepLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::function<void(const std::string&)>& writer()
{
    static auto* instance = new std::function<void(const std::string&)>();
    return *instance;
}

std::function<bool()>& wantedQuery()
{
    static auto* instance = new std::function<bool()>();
    return *instance;
}

} // namespace

void setLockstepLinesWantedQuery(std::function<bool()> query)
{
    wantedQuery() = std::move(query);
}

bool lockstepLinesWanted()
{
    // The first test is needed because calling an empty std::function throws.
    return wantedQuery() && wantedQuery()();
}

void setLockstepLogWriter(std::function<void(const std::string& line)> newWriter)
{
    writer() = std::move(newWriter);
}

void lockstepLog(const std::string& line)
{
    if (writer()) {
        writer()(line);
    }
}

bool lockstepLogActive()
{
    return static_cast<bool>(writer());
}

void lockstepLogf(const char* format, ...)
{
    if (!writer()) {
        return;
    }
    constexpr std::size_t lineBytes = 512;
    char line[lineBytes];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut at 511 characters and still ends in a zero byte, which the string built
    // below relies on.
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    writer()(std::string(line));
}
