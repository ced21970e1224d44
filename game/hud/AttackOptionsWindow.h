// AttackOptionsWindow: asks the player of a sandbox game how hard the enemy attacks shall be:
// "EASY", "NORMAL" and "HARD" for the attack levels 1 to 3. The choice goes through the
// lockstep as a forced record of the local player, which every peer (and a replay) carries
// out in its turn: the attacks start (play sub-state 11) at the chosen level.
// Game thread only.
#pragma once

#include "engine/ui/ToggleManager.h"
#include "engine/ui/Window.h"

#include <cstdint>

class Layout;
struct ActionRecord;

class AttackOptionsWindow : public Window {
public:
    // The record's action type; its first parameter is the level.
    static constexpr std::int32_t attackLevelActionType = 46;
    // The play sub-state in which the sandbox's attacks run.
    static constexpr std::int32_t attackSubState = 11;
    static constexpr std::int32_t windowLevel = 3;

    AttackOptionsWindow();
    ~AttackOptionsWindow() override;

    // Queues the level of the (never filled) level toggles: -1, which applies level 1.
    virtual void confirmSelection();
    virtual void onLevelButton(Event* event);
    void onShow() override { }
    void onHide() override { }

    // Carries out an executed attack-level record: the attacks start at its level. Other
    // records are left alone; true when it was one.
    static bool applyAttackLevelRecord(const ActionRecord& record);

    Layout* getButtonRow() const { return buttonRow; }

    ToggleManager levelToggles;

private:
    void queueLevel(std::int32_t level);

    Layout* buttonRow = nullptr;
};
