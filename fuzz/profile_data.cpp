// Feeds arbitrary saved player data to the profile: the bytes (split at the first NUL) become
// the "data" values of two players, loaded through setCurrentProfile and a switch.
#include "engine/core/Object.h"
#include "engine/resources/DataManager.h"
#include "game/data/Profile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\0');
    const std::string first(bytes.substr(0, cut));
    const std::string second(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));

    DataManager::resetForTests();
    resetProfilesForTests();
    DataManager::setString("lastPlayer", "anna", DataManager::playerSection);
    DataManager::setString("data", first, playerSectionName("anna"));
    DataManager::setString("data", second, playerSectionName("ben"));
    setCurrentProfile(new Profile(), true);
    setCurrentPlayerName("ben");
    // Nothing saved is lost: a damaged value is kept.
    if (!first.empty() && DataManager::getString("data", playerSectionName("anna")).empty())
        __builtin_trap();
    resetProfilesForTests();
    DataManager::resetForTests();
    Object::runPendingDeletions();
    return 0;
}
