// Recording fakes of the battle scene's hooks: a HUD with a control mode, a local commander
// with a team and a hero, the platform's finger count and camera settings, and the orders,
// HUD events, messages and screen effects the scene gives.
#pragma once

#include "game/world/EnvironmentHooks.h"
#include "engine/core/StringUtils.h"

#include <string>
#include <vector>

// Replaces entries of the global hook table with lambdas for as long as the recorder lives. Query
// hooks read the public fields at the moment of the call, so a test can change an answer between
// two steps of the scene. Hooks that give orders or show something append to vectors in call
// order. The control mode goes both ways: what the scene sets is what it reads back.
class SceneHookRecorder {
public:
    SceneHookRecorder()
    {
        EnvironmentHooks& hooks = environmentHooks();
        hooks.controlMode = [this] { return mode; };
        hooks.setControlMode = [this](std::int32_t value) { mode = value; };
        hooks.gamePhase = [this] { return phase; };
        hooks.localTeam = [this] { return team; };
        hooks.hasLivingHero = [this] { return hero; };
        hooks.heroAcknowledgement = [] { return std::string("hero_yes.wav"); };
        hooks.isTargetable = [this](ITerrainCharacter*) { return targetable; };
        hooks.fingersDown = [this] { return fingers; };
        hooks.cameraSettings = [this] { return settings; };
        hooks.selectedBuildable = [this] { return buildable; };
        // Writes the order as one line for exact comparison: action 3 by the hero on character 12
        // gives "hero 3 on unit 12", and on a cell "hero 3 on 4 1 7 face 2 param 0". The inner
        // strings live until the outer call ends, so their c_str pointers stay valid.
        hooks.queueOrder = [this](const SceneOrder& order) {
            orders.push_back(formatString("%s%d on %s", order.byHero ? "hero " : "", order.actionType,
                order.onCharacter ? formatString("unit %d", order.characterId).c_str()
                                  : formatString("%d %d %d face %d param %.0f", order.x, order.y, order.z, order.face,
                                        static_cast<double>(order.parameter))
                                        .c_str()));
        };
        hooks.raiseHudEvent = [this](std::int32_t type, Block*, ITerrainCharacter*) { hudEvents.push_back(type); };
        hooks.showMessage = [this](const std::string& text, float) { messages.push_back(text); };
        hooks.playScreenEffect = [this](std::int32_t, float rate) { effectRates.push_back(rate); };
    }
    ~SceneHookRecorder() { resetEnvironmentHooks(); }
    // The lambdas hold this object's address, so a copy's fields would never be consulted.
    SceneHookRecorder(const SceneHookRecorder&) = delete;
    SceneHookRecorder& operator=(const SceneHookRecorder&) = delete;

    std::int32_t mode = 0;
    std::int32_t phase = 6;
    std::int32_t team = 1;
    bool hero = true;
    bool targetable = true;
    std::int32_t fingers = 0;
    CameraSettings settings;
    std::optional<SelectedBuildable> buildable;
    std::vector<std::string> orders;
    std::vector<std::int32_t> hudEvents;
    std::vector<std::string> messages;
    std::vector<float> effectRates;
};
