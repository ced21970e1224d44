#include "game/flow/WorldPresentationHooks.h"

#include "engine/core/SoundCalls.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/OSPlugin.h"
#include "engine/ui/TopLayer.h"
#include "game/data/GameBehavior.h"
#include "game/flow/GameState.h"
#include "game/units/CommanderWorld.h"
#include "game/units/UnitWorld.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/TurretHooks.h"
#include "game/world/UtilityBlockHooks.h"
#include "game/world/WorldHooks.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace {

// The message column's tag for messages that name no slot of their own.
constexpr std::int32_t untaggedMessage = -1;

void soundAt(const std::string& name, float x, float y, float z)
{
    playSoundAt(name, x, y, z);
}

void floatingMessage(const std::string& text, std::int32_t tag, float seconds)
{
    if (TopLayer* top = CorvaneApplication::topLayer()) {
        top->showMessage(text, tag, seconds);
    }
}

void alert(const std::string& text, std::int32_t level)
{
    if (CorvaneApplication::topLayer() != nullptr) {
        CorvaneApplication::showAlert(text, level);
    }
}

// The seconds the barracks' warnings are spaced by: the wall clock when first read,
// moved on by the program's frame clock. In a played run that follows real time; in a scripted
// headless run it moves by one frame period a frame, so the run shows the same warnings on any
// machine, however slow.
std::int64_t warningClockSeconds()
{
    static const std::int64_t installedAt
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const OSPlugin* plugin = OSPlugin::instance();
    if (plugin == nullptr)
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return installedAt + plugin->frameTimer.startMicros() / 1000000;
}

} // namespace

void installWorldPresentationHooks()
{
    // The world's "local player only" tests compare with this device's player.
    worldHooks().localPlayer = [] { return gameState().localPlayerNumber; };

    BattlefieldHooks& battlefield = battlefieldHooks();
    battlefield.showMessage = &floatingMessage;
    battlefield.playSoundAt = &soundAt;
    battlefield.wallClockSeconds = &warningClockSeconds;

    TurretHooks& turrets = turretHooks();
    turrets.showAlert = &alert;
    turrets.playSoundAt = &soundAt;

    UtilityBlockHooks& utility = utilityBlockHooks();
    utility.showStickyMessage = [](const std::string& text, int tag, float seconds) {
        CorvaneApplication::showStickyMessage(text, tag, seconds);
    };
    utility.playSoundAt = &soundAt;

    FaceAddOnHooks& addOns = faceAddOnHooks();
    addOns.isGamePaused = [] { return isGamePaused(); };
    addOns.playSoundAt = &soundAt;

    specialBlockHooks().playSoundAt = &soundAt;
    unitWorld().playSoundAt = &soundAt;

    CommanderWorld& commanders = commanderWorld();
    commanders.showMessage
        = [](const std::string& text, float seconds) { floatingMessage(text, untaggedMessage, seconds); };
    // The battle scene's word to the local player (a unit that cannot be targeted).
    environmentHooks().showMessage
        = [](const std::string& text, float seconds) { floatingMessage(text, untaggedMessage, seconds); };
    commanders.playSound = [](const std::string& name) { playSound(name); };
}
