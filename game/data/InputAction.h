// InputAction: one named action of the key mapping, and the process-wide tables the profile
// keeps: the actions in definition order, the tutorial tips' shown counts and saved values.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Sent on `inputActionEvents` when a defined action changes through the profile.
inline constexpr int32_t INPUT_ACTIONS_CHANGED = 1893;
inline constexpr int32_t NO_INPUT = -1;
inline constexpr size_t DIRECTIONAL_KEY_COUNT = 4;
// The saved properties' name prefixes.
inline constexpr const char* KEYBOARD_KEY_PREFIX = "iaKeyboard.";
inline constexpr const char* GAME_PAD_PREFIX = "iaGamePad.";
inline constexpr const char* DIRECTIONAL_KEY_PREFIX = "iaKeyboardDirectional";
inline constexpr const char* TUTORIAL_TIP_PREFIX = "tutorial";

struct InputAction {
    std::string name;
    int32_t valueB = -1;
    int32_t valueA = -1;
    int32_t keyboardKey = NO_INPUT;
    int32_t gamePadButton = NO_INPUT;
    std::set<int32_t> extraKeyboardKeys;
    std::set<int32_t> extraGamePadButtons;
    // Up, down, left, right.
    std::array<int32_t, DIRECTIONAL_KEY_COUNT> directionalKeys { NO_INPUT, NO_INPUT, NO_INPUT, NO_INPUT };
    uint8_t showsHint = 1;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    uint8_t hasDirectionalKeys = 0;
    // Whether the keyboard key and game-pad button are saved properties.
    uint8_t saved = 1;
};

// The action of the name, or null.
InputAction* findInputAction(const std::string& name);
// Enters a new record (the name must not be defined yet) and appends it to the order.
InputAction& enterInputAction(const std::string& name);
// Action names in the order of their first definition.
const std::vector<std::string>& inputActionOrder();
EventDispatcher& inputActionEvents();
void notifyInputActionsChanged();
// Lets the UI toolkit's buttons and toggle groups bind to the actions by name: the binding is
// the action's key, pad button, extra keys and buttons, and its hint, hide and keys-only flags.
void installInputActionKeyMapping();

// Tutorial tips: shown counts by tip number.
std::map<int32_t, int32_t>& tutorialTipCounts();
// False for a tip not in the table; times below 0 means 1.
bool isTutorialTipDone(int32_t tip, int32_t times);
// A count below 0 means 1; a tip not in the table is not added.
void setTutorialTipCount(int32_t tip, int32_t count);
void resetTutorialTip(int32_t tip);

std::map<std::string, int32_t>& savedValues();

// Empties every table and drops the event listeners. For test fixtures.
void resetInputTablesForTests();
