/*
 * Sends uniform values to GL only when their bytes differ from the last value sent through the
 * same linker. GL keeps uniform values per program and glUniform calls act on the program in use,
 * so the linker's program must be current when a value is set. A factory picks the linker class
 * from a type code.
 */
#include "engine/graphics/gl/CvShaderUniformLinker_Gl.h"

#include "engine/graphics/gl/GlApi.h"

#include <cstring>

namespace {

// Compares `bytes` bytes of the value with the cache (zeroed when first made, as GL
// uniforms start at zero after linking); on a difference copies them in and returns true.
bool changed(std::uint8_t* cache, const void* value, std::size_t bytes)
{
    // A null value leaves both the cache and the GL uniform as they were.
    if (value == nullptr || cache == nullptr)
        return false;
    // The comparison is bytewise: 0.0 and -0.0 count as different. A first value of all zero bytes
    // is not sent, because GL already holds it.
    if (std::memcmp(cache, value, bytes) == 0)
        return false;
    std::memcpy(cache, value, bytes);
    return true;
}

} // namespace

void CvShaderUniformLinker_Gl_Float::setValue(const void* value, bool, void*)
{
    if (!changed(ensureCache(4), value, 4))
        return;
    float v = 0.0f;
    // Copying the bytes makes no demand on the alignment of the caller's pointer.
    std::memcpy(&v, value, 4);
    glApi().Uniform1f(location, v);
}

void CvShaderUniformLinker_Gl_Sampler2d::setValue(const void* value, bool, void*)
{
    if (!changed(ensureCache(4), value, 4))
        return;
    std::int32_t v = 0;
    std::memcpy(&v, value, 4);
    // GL accepts sampler values only through the integer calls; the value is a texture unit
    // number.
    glApi().Uniform1i(location, v);
}

void CvShaderUniformLinker_Gl_Vec2::setValue(const void* value, bool, void*)
{
    if (changed(ensureCache(count() * 8u), value, count() * 8u))
        glApi().Uniform2fv(location, static_cast<GLsizei>(count()), static_cast<const GLfloat*>(value));
}

void CvShaderUniformLinker_Gl_Vec3::setValue(const void* value, bool, void*)
{
    // The elements are tightly packed floats, 12 bytes each, so an array of three compares and
    // caches 36 bytes.
    if (changed(ensureCache(count() * 12u), value, count() * 12u))
        glApi().Uniform3fv(location, static_cast<GLsizei>(count()), static_cast<const GLfloat*>(value));
}

void CvShaderUniformLinker_Gl_Vec4::setValue(const void* value, bool, void*)
{
    if (changed(ensureCache(count() * 16u), value, count() * 16u))
        glApi().Uniform4fv(location, static_cast<GLsizei>(count()), static_cast<const GLfloat*>(value));
}

void CvShaderUniformLinker_Gl_Matrix3::setValue(const void* value, bool, void*)
{
    // Nine packed floats per matrix, 36 bytes, with no padding after each column. GL_FALSE means
    // that the data is already in column order.
    if (changed(ensureCache(count() * 36u), value, count() * 36u))
        glApi().UniformMatrix3fv(location, static_cast<GLsizei>(count()), GL_FALSE, static_cast<const GLfloat*>(value));
}

void CvShaderUniformLinker_Gl_Matrix4::setValue(const void* value, bool, void*)
{
    if (changed(ensureCache(count() * 64u), value, count() * 64u))
        glApi().UniformMatrix4fv(location, static_cast<GLsizei>(count()), GL_FALSE, static_cast<const GLfloat*>(value));
}

// A code without a case, such as 1, gets the float linker, so the result is never null.
std::unique_ptr<CvShaderUniformLinker> createGlUniformLinker(std::uint8_t typeCode)
{
    switch (typeCode) {
    case 2:
        return std::make_unique<CvShaderUniformLinker_Gl_Vec2>();
    case 3:
        return std::make_unique<CvShaderUniformLinker_Gl_Vec3>();
    case 4:
        return std::make_unique<CvShaderUniformLinker_Gl_Vec4>();
    case 5:
        return std::make_unique<CvShaderUniformLinker_Gl_Sampler2d>();
    case 7:
        return std::make_unique<CvShaderUniformLinker_Gl_Matrix3>();
    case 8:
        return std::make_unique<CvShaderUniformLinker_Gl_Matrix4>();
    default:
        return std::make_unique<CvShaderUniformLinker_Gl_Float>();
    }
}
