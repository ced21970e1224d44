#include "game/world/WorldSeams.h"

namespace {

std::function<void()>& deleter()
{
    static std::function<void()> installed;
    return installed;
}

} // namespace

void deleteDeferredBlocks()
{
    if (const std::function<void()>& run = deleter(); run)
        run();
}

void setDeferredBlockDeleter(std::function<void()> newDeleter)
{
    deleter() = std::move(newDeleter);
}

std::string& powerUpSoundName()
{
    static std::string name;
    return name;
}

void resetWorldSeamsForTests()
{
    deleter() = nullptr;
    powerUpSoundName().clear();
}
