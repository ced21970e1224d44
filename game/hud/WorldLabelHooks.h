// WorldLabelHooks: the HUD's answers to the world's label requests - the label over a hero a
// commander spawns (the controls' first child, under the rest of the HUD) and over a barracks
// the battle set-up places (appended to the controls). A label is made only while the
// controls live: one made without them would belong to nothing.
//
// Threads: the game thread only. Presentation only.
#pragma once

// Fills the hero and barracks label hooks of the units and the world.
void installWorldLabelHooks();
