#include "game/data/LockstepLog.h"

namespace {

std::function<void(const std::string&)>& writer()
{
    static auto* instance = new std::function<void(const std::string&)>();
    return *instance;
}

} // namespace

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
