// ScriptAction: one scenario script record - when a trigger of its kind fires with a value that
// matches, its action runs (perhaps after a delay, perhaps with a chance, perhaps more than
// once). The commander that holds the record tests and runs it; the mission set-ups make them.
//
// Plain lockstep data: every peer holds the same records in the same order.
#pragma once

#include <cstdint>
#include <string>

// Trigger kinds.
inline constexpr int32_t SCRIPT_TRIGGER_TIME = 0;
inline constexpr int32_t SCRIPT_TRIGGER_ENEMY_NEAR = 1;
inline constexpr int32_t SCRIPT_TRIGGER_BARRACKS_HP = 2;
inline constexpr int32_t SCRIPT_TRIGGER_STARTED = 3;
inline constexpr int32_t SCRIPT_TRIGGER_DEFEATED = 4;
inline constexpr int32_t SCRIPT_TRIGGER_BLOCK_DESTROYED = 5;
inline constexpr int32_t SCRIPT_TRIGGER_HERO_DIED = 6;
inline constexpr int32_t SCRIPT_TRIGGER_HERO_SPAWNED = 7;
inline constexpr int32_t SCRIPT_TRIGGER_UNIT_DIED = 8;
inline constexpr int32_t SCRIPT_TRIGGER_BLOCK_BUILT = 9;
inline constexpr int32_t SCRIPT_TRIGGER_RESOURCE_CAPTURED = 10;

// Action types.
inline constexpr int32_t SCRIPT_ACTION_START = 0;
inline constexpr int32_t SCRIPT_ACTION_DIALOGUE = 1;
inline constexpr int32_t SCRIPT_ACTION_PING = 2;
inline constexpr int32_t SCRIPT_ACTION_MOVE_MARKER = 3;
inline constexpr int32_t SCRIPT_ACTION_SCREEN_ARROW = 4;
inline constexpr int32_t SCRIPT_ACTION_ACHIEVEMENT = 5;
inline constexpr int32_t SCRIPT_ACTION_SPAWN_UNITS = 6;
inline constexpr int32_t SCRIPT_ACTION_SPAWN_SQUAD = 7;
inline constexpr int32_t SCRIPT_ACTION_RELEASE_SQUADS = 8;
inline constexpr int32_t SCRIPT_ACTION_RESPAWN_HERO = 9;
inline constexpr int32_t SCRIPT_ACTION_DEFEAT = 10;
inline constexpr int32_t SCRIPT_ACTION_PAUSE = 11;
inline constexpr int32_t SCRIPT_ACTION_HERO_ON = 12;
inline constexpr int32_t SCRIPT_ACTION_HERO_OFF = 13;
inline constexpr int32_t SCRIPT_ACTION_SQUADS_ON = 14;
inline constexpr int32_t SCRIPT_ACTION_SQUADS_OFF = 15;
inline constexpr int32_t SCRIPT_ACTION_LEVEL_UP = 16;
inline constexpr int32_t SCRIPT_ACTION_ADD_MAX_TECH = 17;
inline constexpr int32_t SCRIPT_ACTION_SET_REGION = 18;
inline constexpr int32_t SCRIPT_ACTION_WIN = 19;

// Record states.
inline constexpr int32_t SCRIPT_STATE_ARMED = 0;
inline constexpr int32_t SCRIPT_STATE_TRIGGERED = 1;
inline constexpr int32_t SCRIPT_STATE_FINISHED = 2;

inline constexpr float SCRIPT_PARAM_NONE = -1.0f;

struct ScriptAction {
    ScriptAction(int32_t kind, int32_t action, float value)
        : triggerKind(kind)
        , triggerValue(value)
        , initialTriggerValue(value)
        , actionType(action)
    {
    }

    int32_t triggerKind = 0;
    float triggerValue = 0.0f;
    float initialTriggerValue = 0.0f;
    int32_t actionType = 0;
    int32_t state = SCRIPT_STATE_ARMED;
    // Runs so far; a run lost to chance counts too.
    int32_t runCount = 0;
    // Below 1: no end.
    int32_t maxRuns = 1;
    float chance = 1.0f;
    // Seconds counted since the record was triggered.
    float delayTimer = 0.0f;
    float delay = 0.0f;
    float repeatInterval = 0.0f;
    float param1 = SCRIPT_PARAM_NONE;
    float param2 = SCRIPT_PARAM_NONE;
    float param3 = SCRIPT_PARAM_NONE;
    float param4 = SCRIPT_PARAM_NONE;
    float param5 = SCRIPT_PARAM_NONE;
    float param6 = SCRIPT_PARAM_NONE;
    std::string message;
};
