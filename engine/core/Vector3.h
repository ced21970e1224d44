// Vector3: the engine's packed three-float vector and the few operations the maths unit uses.
#pragma once

// Three floats without a fourth component; arrays of Vector3 have a stride of 12 bytes.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

static_assert(sizeof(Vector3) == 12, "Vector3 arrays are packed with a stride of 12 bytes");

// Component-wise operations, each evaluated left to right in single precision so that
// every peer computes the same bits.
constexpr Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}
constexpr Vector3 operator-(const Vector3& a)
{
    return { -a.x, -a.y, -a.z };
}
constexpr Vector3 operator*(const Vector3& a, float s)
{
    return { a.x * s, a.y * s, a.z * s };
}

constexpr float dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector3 cross(const Vector3& a, const Vector3& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
