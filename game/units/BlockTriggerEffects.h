// BlockTriggerEffects: what an active block shows when it fires, charges, detonates, reacts or
// dies - explosions, lightning, light columns, glows and sounds - by its type code and the
// phase its caller gives.
//
// The block's own code has already done the work; this only shows it, drawing from generator
// A. Other type codes and phases show nothing.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>

class Block;

namespace blocklook {

void triggerBlockEffect(Block* block, std::int32_t phase);

} // namespace blocklook
