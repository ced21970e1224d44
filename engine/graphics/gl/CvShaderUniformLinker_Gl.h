// The OpenGL ES uniform linkers, one class per GL upload call.
#pragma once

#include "engine/graphics/CvShaderUniformLinker.h"

#include <cstdint>
#include <memory>

// Each compares the new value with its cache and issues its GL call only on a difference,
// then copies the value into the cache. The float and sampler linkers send one element
// whatever the count. The last two arguments of `setValue` are not used on OpenGL ES.
class CvShaderUniformLinker_Gl_Float : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Sampler2d : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Vec2 : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Vec3 : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Vec4 : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Matrix3 : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

class CvShaderUniformLinker_Gl_Matrix4 : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;
};

// The linker class for a uniform type code (2 vec2, 3 vec3, 4 vec4, 5 sampler, 7 mat3,
// 8 mat4, any other code float), with the factory's initial record.
std::unique_ptr<CvShaderUniformLinker> createGlUniformLinker(std::uint8_t typeCode);
