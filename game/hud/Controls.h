// Controls: the battle screen's 2D layer, the match HUD, which holds the in-match pause window.
#pragma once

#include "engine/display/Layer2D.h"

class Block;
class GameAction;
class ITerrainCharacter;
class PauseWindow;
struct ActionRecord;

// For now the layer and its pause window; the HUD builds its controls into it.
class Controls : public Layer2D {
public:
    Controls();
    ~Controls() override;

    // The live HUD, or null (game thread).
    static Controls* current();

    // A player's record was carried out (the controls show it); nothing yet.
    virtual void onPlayerActionApplied(const ActionRecord& record);

    // A child of the layer, made with it.
    PauseWindow* pauseWindow = nullptr;

    // ---- Seams the in-match windows call ----
    // Starts the targeting of an action (its type, the target mode and the target team, -1
    // any); filled by the targeting of the battle HUD.
    virtual void startTargeting(int actionType, int targetMode, int targetTeam);
    // Resumes the game when nothing else holds it paused; filled by the battle HUD's pause
    // rules.
    virtual void resumeIfUnblocked();

    // ---- Targeting and the in-match windows' calls into the HUD ----
    // Opens the targeting window for an action of a block or of a unit (filled by the battle
    // HUD; nothing until then).
    virtual void targetBlockAction(Block* block, GameAction* action);
    virtual void targetUnitAction(ITerrainCharacter* unit, GameAction* action);
    // The message window of a networked match (filled by the battle HUD).
    virtual void onChatClicked(Event* event);
    // The snapshot mode of a saved game (filled by the battle HUD).
    virtual void beginSnapshot();
};
