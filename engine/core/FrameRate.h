// The frame-rate constants: steps per second and the per-step factors derived from it.
//
// Game time is counted in update steps. Delays and animation times given in seconds are
// converted with `frameRate()`; animations tuned for 30 or 60 steps a second scale by
// `stepScale30()` / `stepScale60()`. The values are precomputed by `setFrameRate` because they
// are read every frame. Before the first `setFrameRate` they are those of 30 steps a second.
//
// Threads: `setFrameRate` runs at start-up and on the game thread; the readers may run on any
// thread (each value is read atomically, no lock).
#pragma once

// Steps per second [30].
float frameRate();
// 1 / frameRate, seconds per step [1/30].
float frameTime();
// frameTime x 1000000 [33333.33].
float frameTimeMicros();
// 30 / frameRate [1].
float stepScale30();
// 60 / frameRate [0.5].
float stepScale60();
// frameRate / 30 truncated, at least 1 [1].
int stepsPer30();
// The first rate ever set, 0 before that; the network code returns to it after a match.
float initialFrameRate();

// The rate the application chose at boot-up (0 before); the network code returns to it after
// a match. Set once by the boot-up settings.
float bootUpFrameRate();
void setBootUpFrameRate(float fps);

// Sets every constant from `fps` (a positive number of steps per second; anything below 1 is
// taken as 1). Sets `initialFrameRate` only the first time.
void setFrameRate(int fps);

// Back to the start values (30 steps a second, no initial or boot-up rate). For tests.
void resetFrameRateForTests();
