// CombatLookHooks: fills the world's presentation hooks (turret shots, block triggers, field
// reactions) with the combat look rules.
#pragma once

void installCombatLookHooks();
