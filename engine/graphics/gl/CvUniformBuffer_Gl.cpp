/*
 * Fills uniform block data and attaches it to a shader's blocks. On OpenGL ES 3, `setData` or
 * `map` and `unmap` fill a GL buffer whose ranges `bindToBlocks` ties to binding points; on OpenGL
 * ES 2, `setData` keeps a CPU copy from which `bindToBlocks` feeds the uniform linkers.
 * `bindToShader` does nothing until `setUniformBlockShaderAccess` has installed the functions that
 * inspect a shader. All buffers share one record of what is bound to UNIFORM_BUFFER, which has to
 * change together with the GL binding.
 */
#include "engine/graphics/gl/CvUniformBuffer_Gl.h"

#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <cstring>
#include <vector>

namespace {

UniformBlockShaderAccess& shaderAccess()
{
    static UniformBlockShaderAccess access;
    return access;
}

// The last buffer bound to UNIFORM_BUFFER (null: unknown).
CvUniformBuffer_Gl*& boundUniformBuffer()
{
    static CvUniformBuffer_Gl* bound = nullptr;
    return bound;
}

// A 3 x 3 matrix in a block's data: three columns of four floats, the last of each unused
// (the standard block layout, in which the GPU reads the blocks on OpenGL ES 3).
constexpr std::size_t blockColumnBytes = 16;
constexpr std::size_t matrix3Columns = 3;
constexpr std::size_t blockMatrix3Bytes = blockColumnBytes * matrix3Columns;

// The `count` matrices of block layout at `block`, packed as the nine floats each that a
// plain 3 x 3 matrix uniform takes.
std::vector<float> packedMatrices3(const std::uint8_t* block, std::uint32_t count)
{
    // A `count` of 2 gives 18 floats: six columns are copied, 12 bytes out of every 16, so 96
    // bytes of block data shrink to 72.
    std::vector<float> packed(static_cast<std::size_t>(count) * matrix3Columns * matrix3Columns);
    for (std::size_t column = 0; column < static_cast<std::size_t>(count) * matrix3Columns; ++column)
        std::memcpy(
            &packed[column * matrix3Columns], block + column * blockColumnBytes, matrix3Columns * sizeof(float));
    return packed;
}

} // namespace

void setUniformBlockShaderAccess(UniformBlockShaderAccess access)
{
    shaderAccess() = std::move(access);
}

CvUniformBuffer_Gl::CvUniformBuffer_Gl(std::uint8_t kind, std::uint8_t usageCode)
    : CvUniformBuffer(kind, usageCode)
    , glUsage_(glBufferUsage(usageCode))
{
}

CvUniformBuffer_Gl::~CvUniformBuffer_Gl()
{
    // The shared record must not outlive this object. It falls back to the slot 0 buffer, and to
    // null when this object is itself in slot 0.
    if (boundUniformBuffer() == this)
        boundUniformBuffer() = static_cast<CvUniformBuffer_Gl*>(uniformBufferRegistry().at(0));
    if (boundUniformBuffer() == this)
        boundUniformBuffer() = nullptr;
    if (glName_ != 0) {
        // The driver is told before the deletion, because GL may give the same name to a later
        // buffer.
        if (GraphicsDriver_Gl* driver = getGlDriver())
            driver->forgetUniformBuffer(glName_);
        glApi().DeleteBuffers(1, &glName_);
        glName_ = 0;
    }
}

// Index 1 gives point 7 for a global block and point 8 for a light block; for other kinds a later
// index falls back to kind + 1.
int CvUniformBuffer_Gl::bindingPoint(int kind, int index)
{
    if (index == 0)
        return kind + 1;
    if (kind == BLOCK_GLOBAL)
        return index + 6;
    if (kind == BLOCK_LIGHT)
        return index + 7;
    return kind + 1;
}

void CvUniformBuffer_Gl::bindToShader(CvShader* shader, std::int32_t offset)
{
    UniformBlockShaderAccess& access = shaderAccess();
    if (shader == nullptr || !access.blockIndices || !access.linkers)
        return;
    const std::vector<int> indices = access.blockIndices(shader, blockKind);
    bindToBlocks(
        indices, access.linkers(shader),
        [&access, shader](int block, int point) {
            if (access.setBlockBinding)
                access.setBlockBinding(shader, block, point);
        },
        offset);
}

void CvUniformBuffer_Gl::bindToBlocks(std::span<const int> blockIndices,
    std::span<CvShaderUniformLinker* const> linkers,
    const std::function<void(int blockIndex, int bindingPoint)>& setBlockBinding, std::int32_t offset)
{
    if (blockIndices.empty()) {
        // OpenGL ES 2 emulation: the members come from the CPU copy.
        for (CvShaderUniformLinker* linker : linkers) {
            if (linker == nullptr || linker->source < 1 || linker->source > 256 || linker->blockKind != blockKind)
                continue;
            // `source` is a byte position in the block counted from 1: a source of 17 at offset
            // 256 reads from byte 272.
            const std::size_t at = static_cast<std::size_t>(offset) + linker->source - 1;
            const bool matrix3 = linker->typeCode() == UNIFORM_MAT3;
            // The member must lie inside the copy (a short copy would be read past its end).
            const std::size_t bytes = static_cast<std::size_t>(linker->count())
                * (matrix3 ? blockMatrix3Bytes : uniformElementSize(linker->typeCode()));
            // A negative offset has already wrapped around in `at`, so it needs its own test.
            if (offset < 0 || at + bytes > clientCopy_.size())
                continue;
            linker->reservedHook();
            if (matrix3)
                linker->setValue(packedMatrices3(clientCopy_.data() + at, linker->count()).data(), false, nullptr);
            else
                linker->setValue(clientCopy_.data() + at, false, nullptr);
        }
        return;
    }
    CvGraphicsDriver* driverBase = getGraphicsDriver();
    GraphicsDriver_Gl* driver = getGlDriver();
    if (driver == nullptr || driverBase == nullptr)
        return;
    const std::int32_t raw = rawBlockSize(blockKind);
    // Several blocks are spaced by the driver's block size while each range still covers the raw
    // size: with 200 raw bytes and a spacing of 256, the ranges start at 0, 256 and 512 from
    // `offset`. GL takes range offsets only at multiples of its alignment.
    const std::int32_t stride
        = blockIndices.size() == 1 ? raw : driverBase->blockSizes[blockKind % uniformBlockKindCount];
    std::int32_t at = offset;
    for (std::size_t i = 0; i < blockIndices.size(); ++i) {
        const int point = bindingPoint(blockKind, static_cast<int>(i));
        driver->bindUniformBufferRange(point, glName_, at, raw);
        if (setBlockBinding)
            setBlockBinding(blockIndices[i], point);
        at += stride;
    }
}

void CvUniformBuffer_Gl::bindBuffer()
{
    // The GL call is skipped when the record already names this buffer, so a bind made around the
    // record would leave the wrong buffer bound here.
    if (boundUniformBuffer() == this)
        return;
    boundUniformBuffer() = this;
    glApi().BindBuffer(GL_UNIFORM_BUFFER, glName_);
}

void CvUniformBuffer_Gl::unbindBuffer()
{
    boundUniformBuffer() = static_cast<CvUniformBuffer_Gl*>(uniformBufferRegistry().at(0));
    glApi().BindBuffer(GL_UNIFORM_BUFFER, 0);
    // Slot 0's buffer never has GL storage, so name 0 is what it stands for.
}

void CvUniformBuffer_Gl2::setData(const void* bytes, std::int32_t length)
{
    // Null or empty data drops the copy, and `bindToBlocks` then skips the members because they no
    // longer lie inside it.
    if (bytes == nullptr || length <= 0) {
        clientCopy_.clear();
        return;
    }
    clientCopy_.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + length);
}

void CvUniformBuffer_Gl3::respecify(std::int32_t length)
{
    GlApi& gl = glApi();
    if (glName_ == 0) {
        gl.GenBuffers(1, &glName_);
        // The record may name this buffer from a bind made while it had no GL name, which bound 0.
        // Clearing it makes `bindBuffer` issue the call for the new name.
        if (boundUniformBuffer() == this)
            boundUniformBuffer() = nullptr;
    }
    size = length;
    bindBuffer();
    gl.BufferData(GL_UNIFORM_BUFFER, length, nullptr, glUsage_);
}

void CvUniformBuffer_Gl3::setData(const void* bytes, std::int32_t length)
{
    if (bytes == nullptr || length <= 0)
        return;
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    // Equal bytes are not uploaded again. `map` empties the copy, so the first `setData` after it
    // does upload.
    if (static_cast<std::size_t>(length) == clientCopy_.size() && glName_ != 0
        && std::memcmp(clientCopy_.data(), source, clientCopy_.size()) == 0)
        return;
    clientCopy_.assign(source, source + length);
    GlApi& gl = glApi();
    respecify(length);
    gl.BufferData(GL_UNIFORM_BUFFER, length, bytes, glUsage_);
    unbindBuffer();
}

void* CvUniformBuffer_Gl3::map(std::int32_t length)
{
    GlApi& gl = glApi();
    respecify(length);
    // A mapped buffer's contents are no longer known to the CPU copy.
    clientCopy_.clear();
    // Unsynchronised access does not wait for the GPU, which relies on `respecify` having just
    // specified fresh storage. The buffer stays bound after the return.
    return gl.MapBufferRange(
        GL_UNIFORM_BUFFER, 0, length, GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
}

void CvUniformBuffer_Gl3::unmap()
{
    bindBuffer();
    glApi().UnmapBuffer(GL_UNIFORM_BUFFER);
    unbindBuffer();
}
