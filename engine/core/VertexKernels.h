// VertexKernels: loops over whole vertex and index arrays for the graphics code: key-frame
// blends, widening of packed three-component vectors, transforms of compressed positions
// and normals, index copies with a base offset, dot products with a light direction and the
// edge-neighbour table of a triangle list.
//
// Element formats: a packed byte vector is three signed bytes (3 bytes, no gap); a byte slot
// four bytes; a packed short vector three int16 (6 bytes); a short slot four int16; index
// lists are uint16, three per triangle. Matrices follow Matrix4.h: a point is
// x*row 0 + y*row 1 + z*row 2 + row 3, a direction leaves out row 3.
//
// Each kernel takes plain pointers and a count, allocates nothing and writes nothing for a
// count of 0. The block paths work on several elements at once with vector arithmetic and
// the remainder one element at a time; both compute the same formula to the bit (no fused
// multiply-add), and no path reads past the last element it was given. Source and
// destination must not overlap unless a kernel says so.
#pragma once

#include "engine/core/Vector3.h"

#include <cstddef>
#include <cstdint>

// out[i] = from[i] + (((to[i] - from[i]) * w) >> 7) with w = trunc(t * 128), stored modulo
// 256. The blend weight is meant to lie in [0, 1]; w is held within [-128, 128].
void lerpInt8Array(const int8_t* from, const int8_t* to, int8_t* out, std::size_t count, float t);
// out[i] = from[i] + (((to[i] - from[i]) * w) >> 12) with w = trunc(t * 4095), stored modulo
// 65536, so t = 1 stops just short of `to` for large differences. w is held within
// [-32767, 32767] (|t| up to 8), where the product cannot overflow.
void lerpInt16Array(const int16_t* from, const int16_t* to, int16_t* out, std::size_t count, float t);
// out[i] = from[i] + (to[i] - from[i]) * t. out may equal from or to.
void lerpFloatArray(const float* from, const float* to, float* out, std::size_t count, float t);

// Packed byte vectors to byte slots; the fourth byte of each slot is written as 0.
void expandInt8Vec3(const int8_t* src, int8_t* dst, std::size_t count);
// Packed short vectors to short slots; the fourth value of each slot is written as 0.
void expandInt16Vec3(const int16_t* src, int16_t* dst, std::size_t count);

// dst[i] = src[i] + offset, wrapping at 16 bits. dst may equal src.
void offsetIndices(const uint16_t* src, uint16_t* dst, uint16_t offset, std::size_t count);
// Each triangle (a, b, c) of src becomes (c + offset, b + offset, a + offset). count is the
// number of indices; only whole triangles are written, a trailing partial one is ignored.
void offsetIndicesFlipped(const uint16_t* src, uint16_t* dst, uint16_t offset, std::size_t count);

// Packed byte normal to a byte slot: v = x*row 0 + y*row 1 + z*row 2 over four components,
// scaled to a length of 125 and truncated, so each byte lies within about +-125. A normal
// that transforms to zero length (or to a non-finite one) gives four zero bytes.
void transformNormalsInt8(const int8_t* src, int8_t* dst, const float* m, std::size_t count);
// Packed short positions to Vector3, transformed as points.
void transformInt16Positions(const int16_t* src, Vector3* dst, const float* m, std::size_t count);
// Packed short positions to four floats each, transformed as points, all four components.
void transformInt16PositionsToVec4(const int16_t* src, float* dst, const float* m, std::size_t count);
// Vector3 to Vector3, transformed as points. dst may equal src.
void transformFloatPositions(const Vector3* src, Vector3* dst, const float* m, std::size_t count);
// Pairs of floats (x, y) to Vector3: x*row 0 + y*row 1 + row 3.
void transformPositions2D(const float* src, Vector3* dst, const float* m, std::size_t count);

// Packed byte vector to x*w0 + y*w1 + z*w2, stored as 16 bits (modulo 65536).
void dotInt8Vec3(const int8_t* src, const int16_t* weights, int16_t* dst, std::size_t count);

// Edge-neighbour table: for every triangle three entries, one per edge (0 joins its first
// and second index, 1 the second and third, 2 the third and first), each the lowest-
// numbered later triangle sharing that edge in either direction. The caller fills the
// table with -1 first; edges without a partner keep it.
void computeTriangleNeighbours(int32_t* neighbours, std::size_t triangleCount, const uint16_t* indices);
