// The controls' operations that the in-match windows call, neutral until the battle HUD fills
// them.
#include "game/hud/Controls.h"

// filled by the battle HUD's snapshot mode
void Controls::beginSnapshot()
{
}
