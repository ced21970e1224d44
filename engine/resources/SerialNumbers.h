// Object serial numbers: the process-wide counter from which game-world objects (blocks,
// face add-ons, structures, barracks, terrain characters, squads) take their ids.
//
// The counter starts at 100, so the first number handed out is 101; the game-state reset
// writes 100 into it again (`resetSerialNumbers`). Restoring a saved object raises the
// counter past its stored id so later numbers never repeat a restored one.
//
// Threads: no lock; numbers are handed out only on the thread that creates and restores the
// game world. The simulation reads these ids, so nothing cosmetic may draw from it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t initialSerialNumber = 100;

// Adds 1 to the counter and returns the new value.
std::int32_t nextSerialNumber();
// Sets the counter to `value` when it is below it (signed) or when `force` is set.
void raiseSerialNumber(std::int32_t value, bool force);
// The counter's current value (the last number handed out).
std::int32_t currentSerialNumber();
// Writes 100 into the counter (the game-state reset; also used by tests).
void resetSerialNumbers();
