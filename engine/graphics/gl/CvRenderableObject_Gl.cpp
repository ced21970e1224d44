/*
 * Applies a pipeline, attaches vertex and index buffers and issues the GL draws, skipping binding
 * calls whose result is already cached. Callers set the pipeline first, then the vertex buffers,
 * then draw, because the later steps read the stored pipeline. One process-wide pointer names the
 * object whose vertex array is bound, and changes to array state go through makeCurrent so that
 * they reach the right array. Without vertex array objects the renderables share array 0, so the
 * attribute cache is handed from one to the next. When a buffer is deleted, the caches of all
 * registered objects are cleared of its name.
 */
#include "engine/graphics/gl/CvRenderableObject_Gl.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvIndexBuffer_Gl.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <algorithm>
#include <bitset>

namespace {

// Attribute locations beyond this are not cached (no OpenGL ES device reports that many).
constexpr int maxAttributeLocations = 64;
// Differs from any name passed to bindIndexBuffer, 0 included, so the next bind reaches GL instead
// of being skipped.
constexpr std::uint32_t unknownElementBuffer = 0xFFFFFFFFu;

// Returned by reference so that the destructor and makeCurrent can replace the pointer. It must
// name the object whose vertex array is bound, or the caches describe the wrong array.
CvRenderableObject_Gl*& currentObject()
{
    static CvRenderableObject_Gl* object = nullptr;
    return object;
}

bool es3()
{
    return getGraphicsApiVersion() >= GRAPHICS_VERSION_GLES3;
}

// On ES 2 the extension's entry point decides. When this is false, vertexArray_ stays 0 in each
// object and the attribute state is shared.
bool hasVertexArrays()
{
    return es3() || glApi().BindVertexArrayOES != nullptr;
}

void bindVertexArray(std::uint32_t name)
{
    GlApi& gl = glApi();
    if (es3())
        gl.BindVertexArray(name);
    else if (gl.BindVertexArrayOES != nullptr)
        gl.BindVertexArrayOES(name);
}

GLenum indexType(int code)
{
    // GL_BYTE + code: 3 unsigned short, 5 unsigned int.
    return static_cast<GLenum>(GL_BYTE + code);
}

} // namespace

CvRenderableObject_Gl::CvRenderableObject_Gl() = default;

// If the dying object is current, the role passes to the default object without a makeCurrent
// call, so GL and the caches have to be brought into line here.
CvRenderableObject_Gl::~CvRenderableObject_Gl()
{
    if (vertexArray_ != 0) {
        GlApi& gl = glApi();
        // Leaves array 0 bound, which is the default object's own array, so the fallback below
        // needs no bind of its own.
        if (currentObject() == this)
            bindVertexArray(0);
        if (es3())
            gl.DeleteVertexArrays(1, &vertexArray_);
        else if (gl.DeleteVertexArraysOES != nullptr)
            gl.DeleteVertexArraysOES(1, &vertexArray_);
    }
    if (currentObject() == this) {
        currentObject() = nullptr;
        // The default object takes over (its vertex array 0 was bound above).
        CvRenderableObject_Gl* fallback = defaultObject();
        // When the object in slot 0 is itself being destroyed there is nothing to fall back to,
        // and the current pointer stays null.
        if (fallback != nullptr && fallback != this) {
            currentObject() = fallback;
            if (!hasVertexArrays()) {
                // The shared array keeps what this object left in it.
                fallback->elementBuffer_ = unknownElementBuffer;
                fallback->attributes_ = attributes_;
            }
        }
    }
}

CvRenderableObject_Gl* CvRenderableObject_Gl::current()
{
    return currentObject();
}

CvRenderableObject_Gl* CvRenderableObject_Gl::defaultObject()
{
    return static_cast<CvRenderableObject_Gl*>(renderableRegistry().at(0));
}

// The early return relies on nothing else changing the vertex array binding. Code that binds an
// array directly would leave this pointer, and both caches, out of step with GL.
void CvRenderableObject_Gl::makeCurrent()
{
    if (currentObject() == this)
        return;
    CvRenderableObject_Gl* previous = currentObject();
    currentObject() = this;
    if (!hasVertexArrays()) {
        // Array 0 is shared: its element buffer is not known to this object, and its arrays
        // are those the previous object left.
        elementBuffer_ = unknownElementBuffer;
        // With no previous object, this one keeps the attribute cache it already has.
        if (previous != nullptr)
            attributes_ = previous->attributes_;
        return;
    }
    // The array is generated on first use. The object in slot 0 is left out, so its name stays 0
    // and binding it selects GL's default array.
    if (vertexArray_ == 0 && registryIndex() != 0) {
        GlApi& gl = glApi();
        if (es3())
            gl.GenVertexArrays(1, &vertexArray_);
        else
            gl.GenVertexArraysOES(1, &vertexArray_);
    }
    bindVertexArray(vertexArray_);
}

void CvRenderableObject_Gl::bindIndexBuffer(std::uint32_t name)
{
    // The element buffer binding is part of the vertex array, so binding before this step would
    // alter another object's array and leave this cache wrong.
    makeCurrent();
    if (elementBuffer_ == name)
        return;
    elementBuffer_ = name;
    glApi().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

// GL may hand a deleted name out again. Clearing the entry makes the next bindVertexBuffer see a
// difference and set the pointer anew, while the kept SET bit still tells enablePipelineArrays
// that the array is enabled.
void CvRenderableObject_Gl::forgetVertexBuffer(std::uint32_t name)
{
    for (AttributeBinding& binding : attributes_) {
        if (binding.buffer == name) {
            // Still enabled, no longer bound.
            binding = { 0, 0, static_cast<std::uint16_t>(binding.format & AttributeFormat::SET), 0 };
        }
    }
}

// Without this, a new buffer given the same name would match the stale cache entry and
// bindIndexBuffer would skip the bind.
void CvRenderableObject_Gl::forgetElementBufferEverywhere(std::uint32_t name)
{
    SlotRegistry<CvRenderableObject>& registry = renderableRegistry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        auto* object = static_cast<CvRenderableObject_Gl*>(registry.at(i));
        if (object != nullptr && object->elementBuffer_ == name)
            object->elementBuffer_ = 0;
    }
}

void CvRenderableObject_Gl::forgetVertexBufferEverywhere(std::uint32_t name)
{
    SlotRegistry<CvRenderableObject>& registry = renderableRegistry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (auto* object = static_cast<CvRenderableObject_Gl*>(registry.at(i)))
            object->forgetVertexBuffer(name);
    }
}

void CvRenderableObject_Gl::setPipeline(const PipelineStateRecord& record, CvShaderPipeline* pipeline)
{
    // Stored before anything else because enablePipelineArrays, called at the end, reads it.
    pipeline_ = pipeline;
    GraphicsDriver_Gl* driver = getGlDriver();
    if (driver != nullptr) {
        driver->applyPipelineState(record.scissor, record.state);
        // Without a pipeline the state falls back to no blending, colour writes on and an
        // attachment mask of 0.
        if (pipeline != nullptr && pipeline->blending()) {
            driver->setBlendMode(pipeline->blendMode());
            driver->enableBlend();
        } else {
            driver->disableBlend();
        }
        if (pipeline != nullptr && pipeline->depthOnly())
            driver->disableColorWrite();
        else
            driver->enableColorWrite();
    }
    if (pipeline != nullptr) {
        if (auto* shader = dynamic_cast<CvShader_Gl*>(pipeline->shader())) {
            if (driver != nullptr)
                driver->maskColorAttachments(shader->fetchOnlyColorSlots());
            // The program has to be in use before a draw, since bindUniforms sends sampler values
            // and glUniform calls act on the program in use.
            shader->useProgram();
        }
    } else if (driver != nullptr) {
        driver->maskColorAttachments(0);
    }
    // Enabling and disabling arrays changes the bound vertex array, so this object's array must be
    // bound first.
    makeCurrent();
    enablePipelineArrays();
}

// Brings the enabled arrays in line with the shader. If the program reports locations 0 and 3, the
// cache grows to four entries, 0 and 3 are enabled, and 1 and 2 are disabled if an earlier
// pipeline used them.
void CvRenderableObject_Gl::enablePipelineArrays()
{
    // Which locations the pipeline's shader feeds: the program reports them, and they need
    // not be 0 to count - 1.
    std::bitset<maxAttributeLocations> wanted;
    if (pipeline_ != nullptr && pipeline_->shader() != nullptr) {
        const CvShader* shader = pipeline_->shader();
        const int count = std::min<int>(pipeline_->attributeCount(), CvShader::maxActiveAttributes);
        for (int i = 0; i < count; ++i) {
            const int location = shader->activeAttributes()[static_cast<std::size_t>(i)].location;
            // This limit, repeated in bindVertexBuffer, keeps the cache at 64 entries or fewer, so
            // indexing the bitset by cache position below stays in range.
            if (location < 0 || location >= maxAttributeLocations)
                continue;
            if (static_cast<std::size_t>(location) >= attributes_.size())
                attributes_.resize(static_cast<std::size_t>(location) + 1);
            wanted[static_cast<std::size_t>(location)] = true;
        }
    }
    GlApi& gl = glApi();
    for (std::size_t location = 0; location < attributes_.size(); ++location) {
        AttributeBinding& binding = attributes_[location];
        const bool enabled = (binding.format & AttributeFormat::SET) != 0;
        if (wanted[location] && !enabled) {
            binding.format = AttributeFormat::SET;
            gl.EnableVertexAttribArray(static_cast<GLuint>(location));
        } else if (!wanted[location] && enabled) {
            // The whole entry is dropped, so the buffer is specified again if the location comes
            // back into use.
            binding = {};
            gl.DisableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
}

// The layout is indexed by attribute and the cache by location: attribute 1 at location 3 reads
// layout()[1] and updates attributes_[3]. Calls without a pipeline or buffer, or with an index out
// of range, are ignored.
void CvRenderableObject_Gl::bindVertexBuffer(int attributeIndex, int location, CvBuffer* buffer, std::uint64_t offset)
{
    if (pipeline_ == nullptr || buffer == nullptr || attributeIndex < 0 || attributeIndex >= pipeline_->attributeCount()
        || location < 0 || location >= maxAttributeLocations) {
        return;
    }
    makeCurrent();
    if (static_cast<std::size_t>(location) >= attributes_.size())
        attributes_.resize(static_cast<std::size_t>(location) + 1);
    auto* glBuffer = static_cast<CvBuffer_Gl*>(buffer);
    const std::uint16_t format = pipeline_->layout()[static_cast<std::size_t>(attributeIndex)].format;
    AttributeBinding& binding = attributes_[static_cast<std::size_t>(location)];
    const AttributeBinding wanted { offset, glBuffer->glName(), format, buffer->generation() };
    // The generation is compared too, so a changed generation sets the pointer again even when
    // name, offset and format are equal.
    if (binding.offset == wanted.offset && binding.buffer == wanted.buffer && binding.format == wanted.format
        && binding.generation == wanted.generation) {
        return;
    }
    GlApi& gl = glApi();
    // Has to be tested before the entry is overwritten, since the old format tells whether the
    // array is enabled.
    if ((binding.format & AttributeFormat::SET) == 0)
        gl.EnableVertexAttribArray(static_cast<GLuint>(location));
    binding = wanted;
    // VertexAttribPointer records the buffer bound to ARRAY_BUFFER at the time of the call, so
    // this bind must come first. The last pointer argument is then a byte offset into that buffer,
    // and a type code of 6 gives GL_FLOAT.
    glBuffer->bind();
    gl.VertexAttribPointer(static_cast<GLuint>(location), AttributeFormat::components(format),
        static_cast<GLenum>(GL_BYTE + AttributeFormat::type(format)),
        AttributeFormat::normalised(format) ? GL_TRUE : GL_FALSE, AttributeFormat::stride(format),
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
}

void CvRenderableObject_Gl::bindUniforms()
{
    if (pipeline_ == nullptr)
        return;
    CvShader* shader = pipeline_->shader();
    if (IGraphics* graphics = getGraphics()) {
        for (const IGraphics::BlockBinding& binding : graphics->blockBindings) {
            if (binding.buffer != nullptr)
                binding.buffer->bindToShader(shader, binding.offset);
        }
    }
    if (auto* glShader = dynamic_cast<CvShader_Gl*>(shader))
        glShader->bind(pipeline_);
}

void CvRenderableObject_Gl::drawArrays(int primitive, int vertexCount)
{
    bindUniforms();
    makeCurrent();
    if (auto* slotZero = static_cast<CvIndexBuffer_Gl*>(indexBufferRegistry().at(0)))
        slotZero->bindToCurrentRenderable();
    const auto draw
        = [primitive, vertexCount] { glApi().DrawArrays(GraphicsDriver_Gl::primitiveMode(primitive), 0, vertexCount); };
    draw();
    repeatForOtherCascades(draw);
}

void CvRenderableObject_Gl::drawIndexed(
    int primitive, int indexTypeCode, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset)
{
    if (buffer == nullptr)
        return;
    bindUniforms();
    makeCurrent();
    auto* glBuffer = static_cast<CvIndexBuffer_Gl*>(buffer);
    // Both the bind and the upload follow makeCurrent, so that the element buffer ends up in this
    // object's vertex array. The offset passed to DrawElements is in bytes within it.
    glBuffer->bindToCurrentRenderable();
    glBuffer->uploadIfDirty();
    const auto draw = [primitive, indexTypeCode, indexCount, offset] {
        glApi().DrawElements(GraphicsDriver_Gl::primitiveMode(primitive), indexCount, indexType(indexTypeCode),
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    };
    draw();
    repeatForOtherCascades(draw);
}

// Expects the caller to have drawn once already. With an override of 2 the repeats go to cascades
// 3, 0 and 1, then 2 is restored. With -1 the first draw counts as cascade 0, the repeats go to 1,
// 2 and 3, and -1 is put back rather than 0.
void CvRenderableObject_Gl::repeatForOtherCascades(const std::function<void()>& draw)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    IGraphics* graphics = getGraphics();
    if (driver == nullptr || graphics == nullptr || !driver->drawCascadesRepeated || !graphics->shadowMapCascaded)
        return;
    const int original = graphics->viewRecordOverride;
    const int current = original >= 0 && original < IGraphics::cascadeCount ? original : 0;
    CvShader* shader = pipeline_ != nullptr ? pipeline_->shader() : nullptr;
    // Each draw reaches every quadrant once: the other three cascades, then the cascade
    // current before the draw is made current again for the next draw.
    for (int step = 1; step < IGraphics::cascadeCount; ++step) {
        graphics->makeCascadeCurrent((current + step) % IGraphics::cascadeCount, shader);
        draw();
    }
    graphics->makeCascadeCurrent(original, shader);
}
