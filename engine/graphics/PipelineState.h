// The 16-byte pipeline state record of one draw: the packed scissor rectangle and the 64-bit
// pipeline state word, with the word's named fields.
//
// The state word: bits 0-31 the pipeline flags that render states keep (depth write and test,
// depth compare code, culling, scissor and stencil tests, the six 3-bit stencil operation
// codes, bit 27 "depth range ends just short of the far plane"), then bits 32-39 the stencil
// reference, 40-47 the stencil write mask, 48-55 the stencil read mask and 56-63 the stencil
// compare code. Compare codes 0 never .. 7 always; stencil operations 0 keep, 1 replace,
// 2 incr, 3 decr, 4 invert, 5 incr-wrap, 6 decr-wrap, 7 zero.
#pragma once

#include <cstdint>

namespace PipelineState {

constexpr std::uint64_t DEPTH_WRITE = 1ull << 0;
constexpr std::uint64_t DEPTH_TEST = 1ull << 1;
constexpr int DEPTH_COMPARE_SHIFT = 2;
constexpr std::uint64_t DEPTH_COMPARE_MASK = 7ull << DEPTH_COMPARE_SHIFT;
constexpr std::uint64_t CULL = 1ull << 5;
// Set: the back face is culled; clear: the front face.
constexpr std::uint64_t CULL_BACK = 1ull << 6;
constexpr std::uint64_t SCISSOR_TEST = 1ull << 7;
constexpr std::uint64_t STENCIL_TEST = 1ull << 8;
// The six stencil operation codes, 3 bits each: front face, then back face.
constexpr int FRONT_STENCIL_FAIL_SHIFT = 9;
constexpr int FRONT_DEPTH_FAIL_SHIFT = 12;
constexpr int FRONT_PASS_SHIFT = 15;
constexpr int BACK_STENCIL_FAIL_SHIFT = 18;
constexpr int BACK_DEPTH_FAIL_SHIFT = 21;
constexpr int BACK_PASS_SHIFT = 24;
constexpr std::uint64_t STENCIL_OP_MASK = 7;
constexpr std::uint64_t STENCIL_OPS_MASK = 0x3FFFFull << FRONT_STENCIL_FAIL_SHIFT;
// The depth range ends at 0.99999 instead of 1.
constexpr std::uint64_t NEARLY_FAR_DEPTH = 1ull << 27;
// The pipeline flags a render state keeps (bits 0-31).
constexpr std::uint64_t FLAGS_MASK = 0xFFFFFFFFull;
constexpr int STENCIL_REF_SHIFT = 32;
constexpr int STENCIL_WRITE_MASK_SHIFT = 40;
constexpr int STENCIL_READ_MASK_SHIFT = 48;
constexpr int STENCIL_COMPARE_SHIFT = 56;
constexpr std::uint64_t BYTE_MASK = 0xFF;

// Compare codes.
constexpr std::uint8_t COMPARE_NEVER = 0;
constexpr std::uint8_t COMPARE_LESS = 1;
constexpr std::uint8_t COMPARE_EQUAL = 2;
constexpr std::uint8_t COMPARE_LESS_EQUAL = 3;
constexpr std::uint8_t COMPARE_GREATER = 4;
constexpr std::uint8_t COMPARE_NOT_EQUAL = 5;
constexpr std::uint8_t COMPARE_ALWAYS = 7;

// Stencil operation codes used by name.
constexpr std::uint8_t STENCIL_KEEP = 0;
constexpr std::uint8_t STENCIL_REPLACE = 1;

constexpr std::uint64_t depthCompare(std::uint8_t code)
{
    return (static_cast<std::uint64_t>(code) & 7) << DEPTH_COMPARE_SHIFT;
}

// The six stencil operation codes in their fields.
constexpr std::uint64_t stencilOps(std::uint8_t frontFail, std::uint8_t frontDepthFail, std::uint8_t frontPass,
    std::uint8_t backFail, std::uint8_t backDepthFail, std::uint8_t backPass)
{
    return ((frontFail & STENCIL_OP_MASK) << FRONT_STENCIL_FAIL_SHIFT)
        | ((frontDepthFail & STENCIL_OP_MASK) << FRONT_DEPTH_FAIL_SHIFT)
        | ((frontPass & STENCIL_OP_MASK) << FRONT_PASS_SHIFT)
        | ((backFail & STENCIL_OP_MASK) << BACK_STENCIL_FAIL_SHIFT)
        | ((backDepthFail & STENCIL_OP_MASK) << BACK_DEPTH_FAIL_SHIFT)
        | ((backPass & STENCIL_OP_MASK) << BACK_PASS_SHIFT);
}

// The four stencil bytes in the word's upper half.
constexpr std::uint64_t stencilBytes(
    std::uint8_t reference, std::uint8_t writeMask, std::uint8_t readMask, std::uint8_t compare)
{
    return (static_cast<std::uint64_t>(reference) << STENCIL_REF_SHIFT)
        | (static_cast<std::uint64_t>(writeMask) << STENCIL_WRITE_MASK_SHIFT)
        | (static_cast<std::uint64_t>(readMask) << STENCIL_READ_MASK_SHIFT)
        | (static_cast<std::uint64_t>(compare) << STENCIL_COMPARE_SHIFT);
}

// One field of the word.
constexpr std::uint32_t field(std::uint64_t word, int shift, std::uint64_t mask)
{
    return static_cast<std::uint32_t>((word >> shift) & mask);
}

} // namespace PipelineState

// The record handed to a renderable object for a draw.
struct PipelineStateRecord {
    // x bits 0-15, y 16-31, width 32-47, height 48-63 (`packScissor`).
    std::uint64_t scissor = 0;
    std::uint64_t state = 0;

    friend constexpr bool operator==(const PipelineStateRecord&, const PipelineStateRecord&) = default;
};
