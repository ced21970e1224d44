// The particle records of the particle systems: the simple `Particle`, the keyframed
// `AdvancedParticle` and its keyframe entries `ParticleAnimation`.
//
// A simple particle carries one rate per animated value and is moved by code; its twelve
// animated values and their twelve rates are two blocks of equal layout, so the update adds
// one to the other as a whole. An advanced particle carries a block of keyframe entries that
// drive its float fields by easing tables. Entries name their target field by its byte
// position in the record; only the float fields from `width` to `blue` are valid targets and
// any other position is refused, so no entry can write outside a float field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

struct Particle {
    static constexpr int animatedValueCount = 12;

    Particle* previous = nullptr;
    Particle* next = nullptr;
    // The animated block: width, height, alpha, x, y, z, rotation x, y, z, scale x, y, z.
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleZ = 0.0f;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t dead = 0;
    // Free for the effect kinds.
    std::uint8_t effectFlag = 0;
    std::uint8_t billboardMode = 0;
    std::uint8_t rotationOrder = 0;
    // Free for the effect kinds (aura ids run from -32000 to 31999).
    std::int16_t tag = 0;
    std::uint16_t type = 0;
    std::uint16_t textureFrame = 0;
    float age = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float anchorZ = 0.0f;
    float userValue1 = 0.0f;
    float userValue2 = 0.0f;
    float userValue3 = 0.0f;
    // One rate per animated value, in the same order.
    float rates[animatedValueCount] = {};

    float* animatedValues() { return &width; }
};

// One keyframe entry: five 32-bit words.
struct ParticleAnimation {
    // The start value that means "the field's value when the entry starts".
    static constexpr std::uint32_t unsetBits = 0x7FC00000u;
    static constexpr int easingShift = 0;
    static constexpr int targetShift = 8;
    static constexpr int repeatShift = 16;
    static constexpr std::uint8_t repeatOnce = 0;
    static constexpr std::uint8_t repeatLoop = 1;
    static constexpr std::uint8_t repeatPingPong = 2;

    float start = 0.0f;
    float duration = 0.0f;
    float startValue = 0.0f;
    float change = 0.0f;
    std::uint32_t control = 0;

    static float unsetValue() { return std::bit_cast<float>(unsetBits); }
    bool startValueUnset() const { return std::bit_cast<std::uint32_t>(startValue) == unsetBits; }
    std::uint8_t easing() const { return static_cast<std::uint8_t>(control >> easingShift); }
    std::uint8_t target() const { return static_cast<std::uint8_t>(control >> targetShift); }
    std::uint8_t repeat() const { return static_cast<std::uint8_t>(control >> repeatShift); }
    static std::uint32_t makeControl(int easing, std::uint8_t target, int repeat)
    {
        return (static_cast<std::uint32_t>(easing & 0xFF) << easingShift)
            | (static_cast<std::uint32_t>(target) << targetShift)
            | (static_cast<std::uint32_t>(repeat & 0xFF) << repeatShift);
    }
};
static_assert(sizeof(ParticleAnimation) == 20);

struct AdvancedParticle {
    static constexpr std::uint8_t rotationOrderMask = 0x07;
    static constexpr int billboardShift = 3;
    static constexpr std::uint8_t billboardMask = 0x38;
    static constexpr std::uint8_t fadedBit = 0x40;
    static constexpr std::uint8_t deadBit = 0x80;
    // The largest keyframe block.
    static constexpr int maxAnimations = 128;

    AdvancedParticle* previous = nullptr;
    AdvancedParticle* next = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
    float age = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleZ = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float anchorZ = 0.0f;
    // How strongly the particle turns toward its motion (particle emitter).
    float directionFactor = 0.0f;
    // A whole frame number.
    float frame = 0.0f;
    // Grows as the particle's trail spawns (particle emitter).
    float trailValue = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    std::uint16_t type = 0;
    // Calls of the keyframe stepping.
    std::uint16_t stepCounter = 0;
    // Particle type of the trail plus one; 0 none (particle emitter).
    std::uint8_t trailTypePlusOne = 0;
    std::uint8_t sortValue = 0;
    std::uint8_t flags = 0;
    std::uint8_t animationCount = 0;
    std::uint8_t pendingCount = 0;
    // 0, 8, 16, 32, 64 or 128.
    std::uint8_t animationCapacity = 0;
    ParticleAnimation* animations = nullptr;

    bool isDead() const { return (flags & deadBit) != 0; }
    void markDead() { flags |= deadBit; }
    int billboardMode() const { return (flags & billboardMask) >> billboardShift; }
    void setBillboardMode(int mode)
    {
        flags = static_cast<std::uint8_t>((flags & ~billboardMask) | ((mode << billboardShift) & billboardMask));
    }
    int rotationOrder() const { return flags & rotationOrderMask; }
    void setRotationOrder(int order)
    {
        flags = static_cast<std::uint8_t>((flags & ~rotationOrderMask) | (order & rotationOrderMask));
    }

    // The field at a keyframe target, or null when the target names no float field.
    float* fieldAt(std::uint8_t target);
    // Advances the entries by `step` seconds (age and step counter included): starts the due
    // ones, then writes each started entry's eased value, played once and held.
    void stepAnimations(float step);
    // The same with each entry's repeat mode (once, loop, ping-pong; other modes play once).
    void stepAnimationsWithRepeat(float step);
};

// Byte positions of the targetable float fields.
namespace ParticleField {
inline constexpr std::uint8_t width = offsetof(AdvancedParticle, width);
inline constexpr std::uint8_t height = offsetof(AdvancedParticle, height);
inline constexpr std::uint8_t alpha = offsetof(AdvancedParticle, alpha);
inline constexpr std::uint8_t age = offsetof(AdvancedParticle, age);
inline constexpr std::uint8_t x = offsetof(AdvancedParticle, x);
inline constexpr std::uint8_t y = offsetof(AdvancedParticle, y);
inline constexpr std::uint8_t z = offsetof(AdvancedParticle, z);
inline constexpr std::uint8_t rotationX = offsetof(AdvancedParticle, rotationX);
inline constexpr std::uint8_t rotationY = offsetof(AdvancedParticle, rotationY);
inline constexpr std::uint8_t rotationZ = offsetof(AdvancedParticle, rotationZ);
inline constexpr std::uint8_t scaleX = offsetof(AdvancedParticle, scaleX);
inline constexpr std::uint8_t scaleY = offsetof(AdvancedParticle, scaleY);
inline constexpr std::uint8_t scaleZ = offsetof(AdvancedParticle, scaleZ);
inline constexpr std::uint8_t anchorX = offsetof(AdvancedParticle, anchorX);
inline constexpr std::uint8_t anchorY = offsetof(AdvancedParticle, anchorY);
inline constexpr std::uint8_t anchorZ = offsetof(AdvancedParticle, anchorZ);
inline constexpr std::uint8_t directionFactor = offsetof(AdvancedParticle, directionFactor);
inline constexpr std::uint8_t frame = offsetof(AdvancedParticle, frame);
inline constexpr std::uint8_t trailValue = offsetof(AdvancedParticle, trailValue);
inline constexpr std::uint8_t red = offsetof(AdvancedParticle, red);
inline constexpr std::uint8_t green = offsetof(AdvancedParticle, green);
inline constexpr std::uint8_t blue = offsetof(AdvancedParticle, blue);
// No entry targets this.
inline constexpr std::uint8_t none = 0xFF;
} // namespace ParticleField

// Progress of an entry by its repeat mode from the ratio (age - start) / duration. A duration
// of 0, below 0 or NaN gives 1 (the end value).
float particleAnimationProgress(const ParticleAnimation& entry, float age, bool withRepeat);
