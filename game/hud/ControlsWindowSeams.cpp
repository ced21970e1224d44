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

// filled by the battle HUD's pause rules
void Controls::resumeIfUnblocked() { }
