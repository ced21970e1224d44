// Recording fakes of the utility blocks' hooks: the sticky messages shown, the sounds played and
// the flare shells launched.
#pragma once

#include "game/world/TurretHooks.h"
#include "game/world/UtilityBlockHooks.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A shell the combat rules would fly: where it left and where it aims.
class RecordedShell : public ITurretProjectile {
public:
    void launchFrom(std::int32_t sourceId, float x, float y, float z) override
    {
        source = sourceId;
        from = { x, y, z };
    }
    void aimAt(float x, float y, float z) override { aim = { x, y, z }; }
    void setVelocityFlight(bool /*flag*/) override { }
    void setVelocity(float /*vx*/, float /*vy*/, float /*vz*/) override { }
    std::int32_t type = -1;
    std::int32_t team = -1;
    std::int32_t source = -1;
    std::array<float, 3> from {};
    std::array<float, 3> aim {};
};

class UtilityHookRecorder {
public:
    UtilityHookRecorder()
    {
        utilityBlockHooks().showStickyMessage
            = [this](const std::string& text, int, float) { messages.push_back(text); };
        utilityBlockHooks().playSoundAt = [this](const std::string& name, float, float, float) {
            sounds.push_back(name);
        };
        turretHooks().createWeaponProjectile
            = [this](Terrain*, std::int32_t type, GameWeapon*, std::int32_t team) -> ITurretProjectile* {
            shells.push_back(std::make_unique<RecordedShell>());
            shells.back()->type = type;
            shells.back()->team = team;
            return shells.back().get();
        };
    }
    ~UtilityHookRecorder()
    {
        resetUtilityBlockHooks();
        turretHooks().createWeaponProjectile = nullptr;
    }
    UtilityHookRecorder(const UtilityHookRecorder&) = delete;
    UtilityHookRecorder& operator=(const UtilityHookRecorder&) = delete;

    std::vector<std::string> messages;
    std::vector<std::string> sounds;
    std::vector<std::unique_ptr<RecordedShell>> shells;
};
