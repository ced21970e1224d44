// Triangle and the ray tests of picking: rays against triangles, parallelograms, axis-aligned
// boxes and spheres.
//
// A ray is a start point and a direction; the direction need not be normalised and hit
// distances are in units of its length. The epsilon of every test is 1e-5: a determinant
// within +-1e-5 means the ray runs parallel, and a hit needs a distance above 1e-5.
// Everything is single precision, allocates nothing and stops at the first failed bound.
#pragma once

#include "engine/core/Vector3.h"

#include <cstdint>

class Triangle {
public:
    // Zeroes the leading vector and the corners.
    Triangle() = default;
    // Stores the corners and both edges.
    Triangle(const Vector3& c0, const Vector3& c1, const Vector3& c2);

    // Moeller-Trumbore: true with the hit point in hitOut, or false with hitOut untouched.
    // A hit exactly on the edge u + v = 1 counts.
    bool intersectRay(Vector3& hitOut, const Vector3& start, const Vector3& direction) const;

    // Not read by the ray test; owners keep their own data here.
    Vector3 header;
    Vector3 corner0;
    Vector3 corner1;
    Vector3 corner2;
    Vector3 edge1; // corner1 - corner0
    Vector3 edge2; // corner2 - corner0
};

// The parallelogram corner + edge1*u + edge2*v for u, v in [0, 1]: true with outT = the hit
// distance, or false with outT = -1.
bool intersectRayQuad(float& outT, const Vector3& corner, const Vector3& edge1, const Vector3& edge2,
    const Vector3& start, const Vector3& direction);

// The axis-aligned box [min, max]. outT and outPoint may be null. With outPoint null the
// test returns true at the first face pair that is hit and writes nothing (not even outT);
// otherwise the nearest hit distance goes to outT (when given) and its point to outPoint.
// A start point inside the box gives the exit distance. A miss writes nothing.
bool intersectRayBox(float* outT, Vector3* outPoint, const Vector3& min, const Vector3& max, const Vector3& start,
    const Vector3& direction);

// Whether the line through start along direction meets the sphere; a sphere behind the
// start point counts too.
bool rayHitsSphere(const Vector3& start, const Vector3& direction, const Vector3& centre, float radius);

// The nearest of a list of 16-bit indexed triangles that the ray hits at a distance above
// 1e-4: returns the distance (units of the direction's length) with the hit point and the
// triangle's number within the list in the outputs, or -1 with the outputs untouched. The
// triangles are the index triples from `firstIndex` on, `indexCount` indices in all (a partial
// last triple is ignored); a triangle with an index at or past `vertexCount` is skipped.
// `positions` holds three floats per vertex.
float intersectRayTriangleList(int firstIndex, int indexCount, const std::uint16_t* indices, const float* positions,
    int vertexCount, Vector3& hitOut, int& triangleOut, const Vector3& start, const Vector3& direction);
