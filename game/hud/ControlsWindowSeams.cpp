// The controls' operations that the in-match windows call, neutral until the battle HUD fills
// them.
#include "game/hud/Controls.h"

// filled by the battle HUD's targeting
void Controls::startTargeting(int actionType, int targetMode, int targetTeam)
{
    (void)actionType;
    (void)targetMode;
    (void)targetTeam;
}

// filled by the battle HUD's targeting
void Controls::targetBlockAction(Block* block, GameAction* action)
{
    (void)block;
    (void)action;
}

// filled by the battle HUD's targeting
void Controls::targetUnitAction(ITerrainCharacter* unit, GameAction* action)
{
    (void)unit;
    (void)action;
}
