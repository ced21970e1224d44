/*
 * Keeps the one chat sound name of the process in a function-local static, built on first use
 * however early it is asked for.
 */
#include "game/multiplayer/ChatSound.h"

#include <utility>

namespace {

std::string& storedName()
{
    static std::string name;
    return name;
}

} // namespace

const std::string& chatSoundName()
{
    return storedName();
}

void setChatSoundName(std::string name)
{
    storedName() = std::move(name);
}

void resetChatSoundForTests()
{
    storedName().clear();
}
