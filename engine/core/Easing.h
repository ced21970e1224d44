// Easing: the 22 easing curves of every tween, their function table and the precomputed
// lookup tables that the particle system reads instead of calling them.
//
// A curve has the classic four-argument form f(t, b, c, d): time t since the start, start
// value b, change c (end minus start) and duration d in any one time unit (the animator
// passes frames); the result is a value, not a fraction. Everything is single precision.
//
// Kinds (the number is what stored definitions select; duplicates are separate entries
// with identical results): 0 linear; 1-3 quadratic in/out/in-out; 4-6 quintic in/out/in-out;
// 7-9 quadratic again; 10-12 quartic; 13-15 quintic again; 16-18 bounce; 19-21 back
// (overshoot 1.70158). There is no cubic curve.
//
// Lookup tables: 32 tables of 4096 floats, table k for kind k (22..31 hold the linear
// ramp), entry j = the normalised curve (b = 0, c = 1, d = 1) at min(j / 4094, 1). Readers
// use value = table[kind * 4096 + trunc(p * 4094)] with the progress p clamped to at most
// 1 (entry 4095 repeats entry 4094), then value * change + start. The tables are filled on
// the third boot step (GlobalEvent::bootStaticTables) and may be read only after it.
#pragma once

#include <array>

using EasingFunction = float (*)(float t, float b, float c, float d);

inline constexpr int easingKindCount = 22;
inline constexpr int easingLookupTableCount = 32;
inline constexpr int easingLookupTableSize = 4096;

// Indexed by easing kind 0..21; callers keep to the range.
extern const std::array<EasingFunction, easingKindCount> easingFunctions;

// easingFunctions[kind], or the linear curve for a kind outside 0..21 (a kind read from a
// document must not index past the table).
EasingFunction easingFunctionOf(int kind);

// Read-only after they were filled; all zero before.
extern const std::array<float, easingLookupTableCount * easingLookupTableSize>& easingLookupTables;

// Fills the lookup tables once; later calls do nothing. Registered on GlobalEvent::bootStaticTables.
void fillEasingLookupTables();
// Test fixtures only: zeroes the tables and lets the next fill run again.
void resetEasingLookupTablesForTests();
