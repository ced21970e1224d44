// ParticleQuadWriter: turns one particle into the four corners, texture coordinates, colour
// and normals of its quad in the planar vertex streams.
#pragma once

#include "engine/effects/Particle.h"

#include <array>
#include <cstdint>

struct ParticleStreams;

// Per-frame constants of one system's vertex write; `write` then takes one particle at a time.
class ParticleQuadWriter {
public:
    struct Frame {
        // World times view, row vectors.
        std::array<float, 16> modelView {};
        float systemScaleX = 1.0f;
        float systemScaleY = 1.0f;
        float systemScaleZ = 1.0f;
        float worldScale = 1.0f;
        // Cumulative alpha x 255 x the alpha factor.
        float alphaScale = 255.0f;
        std::uint8_t tintRed = 255;
        std::uint8_t tintGreen = 255;
        std::uint8_t tintBlue = 255;
        // Advanced records scale camera-facing quads by the world scale.
        bool advanced = false;
    };
    // What a quad is made of, read from either record kind.
    struct Quad {
        float width = 0, height = 0, alpha = 0;
        float x = 0, y = 0, z = 0;
        float rotationX = 0, rotationY = 0, rotationZ = 0;
        float scaleX = 1, scaleY = 1, scaleZ = 1;
        float anchorX = 0, anchorY = 0, anchorZ = 0;
        int billboardMode = 0;
        int rotationOrder = 0;
        int red = 255, green = 255, blue = 255;
        // u from, v from, u to, v to.
        std::array<float, 4> frame { 0, 0, 1, 1 };
    };

    explicit ParticleQuadWriter(const Frame& frame);
    // Writes quad number `index` into every stream that is given.
    void write(const Quad& quad, const ParticleStreams& streams, int index) const;

    static Quad quadOf(const Particle& particle);
    static Quad quadOf(const AdvancedParticle& particle);
    // A normal component of [-1, 1] as a signed byte (1 -> 127, -1 -> -128, 0 -> 0).
    static std::int8_t normalByte(float component);
    // Moves written view-space vertices back into world space by the inverse of the view
    // matrix (row vectors, an affine matrix): positions and, when given, normals (which are
    // encoded again). A view without an inverse leaves the vertices as they are.
    static void viewToWorld(const std::array<float, 16>& view, const ParticleStreams& streams, int vertexCount);
    // (R x tint) / 256 per channel and the alpha byte, clamped to 0..255.
    std::array<std::uint8_t, 4> colourBytes(const Quad& quad) const;

private:
    Frame frame_;
};
