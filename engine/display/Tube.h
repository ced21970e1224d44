// Tube: a primitive ring of quads between an upper and a lower circle, whole or along an arc.
#pragma once

#include "engine/display/Primitive.h"

class Tube : public Primitive {
public:
    static constexpr std::int32_t minimumSegments = 3;
    static constexpr float minimumSize = 0.01f;
    // An arc of this many degrees or more is the full circle; the default is far above it.
    static constexpr float fullCircleDegrees = 359.999f;
    static constexpr float defaultArcDegrees = 999999.0f;

    Tube(std::int32_t segments, bool deferBuild, float upperRadius, float lowerRadius, float height, float uRepeat,
        float upperVBase, float upperVShift, float lowerV);
    void prepareGeometry() override;
    void build(bool keep) override;
    void computeBounds() override;
    void computeBoundingSphere() override;

    float builtUpperRadius = 0.0f;
    float builtLowerRadius = 0.0f;
    float builtHeight = 0.0f;
    float builtSegments = 0.0f;
    float uRepeat = 1.0f;
    float upperVBase = 0.0f;
    float upperRadius = 1.0f;
    float lowerRadius = 1.0f;
    std::int32_t segments = minimumSegments;
    float arcDegrees = defaultArcDegrees;
    float upperVShift = 0.0f;
    float lowerV = 1.0f;

private:
    void addPair(float degrees, float u);
    // Scales x and z of every other vertex from `firstVertex` on.
    void scaleRing(std::int32_t firstVertex, float factor);
};
