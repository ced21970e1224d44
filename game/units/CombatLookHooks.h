// CombatLookHooks: fills the world's presentation hooks (turret shots, block triggers, field
// reactions) and the projectiles' (carried looks, trails, impacts) with the combat look rules.
#pragma once

void installCombatLookHooks();
