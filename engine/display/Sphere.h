// Sphere: a primitive of rings and segments around the y axis, poles at -radius and +radius.
#pragma once

#include "engine/display/Primitive.h"

class Sphere : public Primitive {
public:
    static constexpr std::int32_t minimumSegments = 3;
    static constexpr std::int32_t minimumRings = 2;
    static constexpr float minimumRadius = 0.01f;

    Sphere(std::int32_t segments, std::int32_t rings, float radius);
    void prepareGeometry() override;
    void build(bool keep) override;
    void computeBounds() override;
    void computeBoundingSphere() override;

    float builtRadius = 0.0f;
    float builtSegments = 0.0f;
    float builtRings = 0.0f;
    // While set, size changes wait.
    bool geometryLocked = false;
    float radius = 1.0f;
    std::int32_t segments = minimumSegments;
    std::int32_t rings = minimumRings;
};
