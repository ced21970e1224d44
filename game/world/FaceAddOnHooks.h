// FaceAddOnHooks: what the face add-ons call in the layers above the world - the game's pause
// flag, positioned sounds and pixel explosions. An unfilled hook answers neutrally (not
// paused, no sound, no effect). Characters are reached through ITerrainCharacter; the single
// particles through WorldHooks.
//
// Only the pause flag is read by the simulation, and only to decide whether a presentation
// plays. Threads: the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct FaceAddOnHooks {
    // Whether the game is paused (filled by the game flow).
    std::function<bool()> isGamePaused;
    // Plays a sound effect at a world position (filled by the sound engine's owner).
    std::function<void(const std::string& name, float x, float y, float z)> playSoundAt;
    // A pixel explosion of the shared effect (filled by the effects).
    std::function<void(std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b, float x, float y, float z,
        float speedFactor, float spread, float pixelSize)>
        burstPixels;
    // One particle of the shared single-particle effects object with its alpha, without
    // velocity (filled by the effects).
    std::function<void(std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size, float x, float y,
        float z, float alpha)>
        spawnFadedParticle;
};

// The hooks in use.
FaceAddOnHooks& faceAddOnHooks();
// Every hook back to unset. For the world reset.
void resetFaceAddOnHooks();

// Neutral answers.
bool faceAddOnGamePaused();
void faceAddOnPlaySound(const std::string& name, float x, float y, float z);
