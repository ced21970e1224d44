// HudWindowFactories: the windows of the menus that the in-match controls make through
// factories declared on their side.
#pragma once

// Installs the in-match save window's factory; the removal puts the unset factory back.
void installHudWindowFactories();
void removeHudWindowFactories();
