// The turrets' model nodes in the program: the node positions the turrets aim and fire from
// (the heads' "shoot" nodes) read from the model files themselves, in model space at the first
// frame.
//
// The muzzle points feed the simulation, so every peer reads the same file: the untagged model
// (never a quality variant), loaded without geometry once per model and kept with the hook.
// A model without the file or the node answers none (the head's origin). Game thread only.
#pragma once

// Fills the turrets' node hook; the program calls it with the world's other hooks.
void installTurretModelNodes();
