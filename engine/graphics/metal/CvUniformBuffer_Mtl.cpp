/*
 * Forwards uniform block writes to a rotating Metal buffer storage and binds the storage's current
 * copy to the active framebuffer. The copy is looked up at bind time, so data is written first and
 * bound afterwards.
 */
#include "engine/graphics/metal/CvUniformBuffer_Mtl.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"

#include <algorithm>

CvUniformBuffer_Mtl::CvUniformBuffer_Mtl(std::uint8_t kind, std::uint8_t bufferUsage)
    : CvUniformBuffer(kind, bufferUsage)
{
    storage_.setUsage(bufferUsage);
}

CvUniformBuffer_Mtl::~CvUniformBuffer_Mtl()
{
    storage_.release();
}

void CvUniformBuffer_Mtl::setData(const void* bytes, std::int32_t length)
{
    storage_.update(bytes, static_cast<std::uint32_t>(std::max(length, 0)));
}

// Passing null bytes asks the storage for a place to write instead of copying; the caller fills
// the returned memory and then calls unmap.
void* CvUniformBuffer_Mtl::map(std::int32_t length)
{
    return storage_.update(nullptr, static_cast<std::uint32_t>(std::max(length, 0)));
}

void CvUniformBuffer_Mtl::unmap()
{
    storage_.unmap();
}

void CvUniformBuffer_Mtl::bindToShader(CvShader* shader, std::int32_t offset)
{
    auto* framebuffer = dynamic_cast<CvFramebuffer_Mtl*>(getCurrentFramebuffer());
    const mtl::Buffer* buffer = storage_.current();
    if (shader == nullptr || framebuffer == nullptr || buffer == nullptr)
        return;
    // Each stage has its own argument index, and an empty list or -1 means the stage does not use
    // this block. Only the first index is bound.
    const std::vector<std::int32_t>& vertex = shader->blockBindings(blockKind, true);
    if (!vertex.empty() && vertex.front() != -1)
        framebuffer->setVertexBuffer(buffer, offset, vertex.front());
    const std::vector<std::int32_t>& fragment = shader->blockBindings(blockKind, false);
    if (!fragment.empty() && fragment.front() != -1)
        framebuffer->setFragmentBuffer(buffer, offset, fragment.front());
}
