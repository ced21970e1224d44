// WorldLabelHooks: the HUD's answers to the world's label requests - the label over a hero a
// commander spawns (the controls' first child, under the rest of the HUD), over a barracks the
// battle set-up places and the callout labels of the terrain's order marks (appended to the
// controls), and the fading out of a callout label by name. A label is made only while the
// controls live: one made without them would belong to nothing.
//
// Threads: the game thread only. Presentation only.
#pragma once

// Fills the label hooks of the units and the world.
void installWorldLabelHooks();
