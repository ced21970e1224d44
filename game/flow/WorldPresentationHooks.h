// The hooks through which the world's blocks, barracks, add-ons and the commanders show their
// messages and play their sounds in the program: the engine's sound calls and the top layer's
// floating messages, sticky messages and alerts.
//
// The world decides who sees a message (the acting or local player only) before it calls the
// hook; the hooks only carry the text to the top layer of this device. Without a top layer (a
// program without its screens) nothing is shown. Presentation only: nothing here feeds the
// simulation.
#pragma once

// Fills the presentation hooks once; the program calls it with the world's other hooks.
void installWorldPresentationHooks();
