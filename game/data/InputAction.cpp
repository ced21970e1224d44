/*
 * Keeps named input actions, tutorial tip counts and saved values in one struct, built on first
 * use and shared by the functions here. The installed key mapping hook looks an action up by name
 * at each call and copies its fields, so a changed key shows at the next lookup without installing
 * again. Changing a record announces nothing by itself; the changer calls
 * notifyInputActionsChanged.
 */
#include "game/data/InputAction.h"

#include "engine/ui/Button.h"

#include <optional>

namespace {

struct InputTables {
    std::map<std::string, std::unique_ptr<InputAction>> actions;
    std::vector<std::string> order;
    std::map<int32_t, int32_t> tips;
    std::map<std::string, int32_t> values;
};

InputTables& tables()
{
    static InputTables instance;
    return instance;
}

} // namespace

InputAction* findInputAction(const std::string& name)
{
    auto found = tables().actions.find(name);
    return found == tables().actions.end() ? nullptr : found->second.get();
}

// The name must be new: a second entry would destroy the first record, leave earlier pointers to
// it dangling and list the name twice in the order.
InputAction& enterInputAction(const std::string& name)
{
    auto action = std::make_unique<InputAction>();
    action->name = name;
    // Taken before the move, which hands over ownership but leaves the record at its address.
    InputAction& entered = *action;
    tables().actions[name] = std::move(action);
    tables().order.push_back(name);
    return entered;
}

const std::vector<std::string>& inputActionOrder()
{
    return tables().order;
}

EventDispatcher& inputActionEvents()
{
    static EventDispatcher* events = new EventDispatcher();
    return *events;
}

void installInputActionKeyMapping()
{
    KeyMappingHooks& hooks = keyMappingHooks();
    hooks.find = [](const std::string& name) -> std::optional<InputActionBinding> {
        const InputAction* action = findInputAction(name);
        if (action == nullptr)
            return std::nullopt;
        InputActionBinding binding;
        binding.key = action->keyboardKey;
        binding.padButton = action->gamePadButton;
        binding.showsHint = action->showsHint != 0;
        binding.hidesButton = action->flagB != 0;
        binding.keysOnly = action->flagC != 0;
        binding.extraKeys = action->extraKeyboardKeys;
        binding.extraPadButtons = action->extraGamePadButtons;
        return binding;
    };
    hooks.dispatcher = [] { return &inputActionEvents(); };
}

void notifyInputActionsChanged()
{
    inputActionEvents().dispatch(INPUT_ACTIONS_CHANGED);
}

std::map<int32_t, int32_t>& tutorialTipCounts()
{
    return tables().tips;
}

bool isTutorialTipDone(int32_t tip, int32_t times)
{
    auto found = tables().tips.find(tip);
    if (found == tables().tips.end()) {
        return false;
    }
    // With times -1 a count of 1 is enough; with times 0 a tip in the table is done even at count
    // 0.
    return found->second >= (times < 0 ? 1 : times);
}

void setTutorialTipCount(int32_t tip, int32_t count)
{
    auto found = tables().tips.find(tip);
    if (found != tables().tips.end()) {
        found->second = count < 0 ? 1 : count;
    }
}

void resetTutorialTip(int32_t tip)
{
    auto found = tables().tips.find(tip);
    if (found != tables().tips.end()) {
        found->second = 0;
    }
}

std::map<std::string, int32_t>& savedValues()
{
    return tables().values;
}

void resetInputTablesForTests()
{
    // Destroys the records, so no pointer from findInputAction may be kept across this call.
    tables() = InputTables {};
    inputActionEvents().removeAllEventListeners();
}
