// The table of OpenGL ES entry points through which every GL call of the engine goes.
#pragma once

// Design notes
// - Every GL call of the back-end is made through `glApi()`, never through the global
//   functions. The table lets a test or a tool wrap the calls (the call-counting layer of
//   the state-cache tests replaces the entries with counting forwarders) and keeps the
//   functions that exist only on some devices in one place: those are looked up through
//   EGL when the table is loaded and stay null when the context does not have them.
// - Core OpenGL ES 2 and 3 functions are taken from the linked library; an OpenGL ES 3
//   function may only be called on a context of version 30 (graphicsApiVersion).
// - Only code under engine/graphics/gl includes this header (it includes the GL headers).

// clang-format off
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>  // after gl3.h, which it needs
// clang-format on

// Core functions (OpenGL ES 2.0 and 3.0), by name without the "gl" prefix.
// clang-format off
#define KM_GL_CORE_FUNCTIONS(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindAttribLocation) \
    X(BindBuffer) \
    X(BindBufferRange) \
    X(BindFramebuffer) \
    X(BindRenderbuffer) \
    X(BindTexture) \
    X(BindVertexArray) \
    X(BlendColor) \
    X(BlendEquation) \
    X(BlendEquationSeparate) \
    X(BlendFunc) \
    X(BlendFuncSeparate) \
    X(BlitFramebuffer) \
    X(BufferData) \
    X(BufferSubData) \
    X(CheckFramebufferStatus) \
    X(Clear) \
    X(ClearColor) \
    X(ClearDepthf) \
    X(ClearStencil) \
    X(ColorMask) \
    X(CompileShader) \
    X(CompressedTexImage2D) \
    X(CompressedTexSubImage2D) \
    X(CompressedTexSubImage3D) \
    X(CreateProgram) \
    X(CreateShader) \
    X(CullFace) \
    X(DeleteBuffers) \
    X(DeleteFramebuffers) \
    X(DeleteProgram) \
    X(DeleteRenderbuffers) \
    X(DeleteShader) \
    X(DeleteTextures) \
    X(DeleteVertexArrays) \
    X(DepthFunc) \
    X(DepthMask) \
    X(DepthRangef) \
    X(DetachShader) \
    X(Disable) \
    X(DisableVertexAttribArray) \
    X(DrawArrays) \
    X(DrawArraysInstanced) \
    X(DrawBuffers) \
    X(DrawElements) \
    X(DrawElementsInstanced) \
    X(Enable) \
    X(EnableVertexAttribArray) \
    X(Finish) \
    X(Flush) \
    X(FramebufferRenderbuffer) \
    X(FramebufferTexture2D) \
    X(FramebufferTextureLayer) \
    X(FrontFace) \
    X(GenBuffers) \
    X(GenFramebuffers) \
    X(GenRenderbuffers) \
    X(GenTextures) \
    X(GenVertexArrays) \
    X(GenerateMipmap) \
    X(GetActiveAttrib) \
    X(GetActiveUniform) \
    X(GetActiveUniformBlockName) \
    X(GetActiveUniformBlockiv) \
    X(GetActiveUniformsiv) \
    X(GetAttribLocation) \
    X(GetError) \
    X(GetFloatv) \
    X(GetIntegerv) \
    X(GetProgramInfoLog) \
    X(GetProgramiv) \
    X(GetShaderInfoLog) \
    X(GetShaderiv) \
    X(GetString) \
    X(GetStringi) \
    X(GetTexParameteriv) \
    X(GetUniformBlockIndex) \
    X(GetUniformLocation) \
    X(InvalidateFramebuffer) \
    X(IsEnabled) \
    X(LineWidth) \
    X(LinkProgram) \
    X(MapBufferRange) \
    X(PixelStorei) \
    X(ReadPixels) \
    X(RenderbufferStorage) \
    X(RenderbufferStorageMultisample) \
    X(Scissor) \
    X(ShaderSource) \
    X(StencilFunc) \
    X(StencilFuncSeparate) \
    X(StencilMask) \
    X(StencilMaskSeparate) \
    X(StencilOp) \
    X(StencilOpSeparate) \
    X(TexImage2D) \
    X(TexImage3D) \
    X(TexParameterf) \
    X(TexParameteri) \
    X(TexStorage2D) \
    X(TexStorage3D) \
    X(TexSubImage2D) \
    X(TexSubImage3D) \
    X(Uniform1f) \
    X(Uniform1fv) \
    X(Uniform1i) \
    X(Uniform1iv) \
    X(Uniform2fv) \
    X(Uniform3fv) \
    X(Uniform4fv) \
    X(UniformBlockBinding) \
    X(UniformMatrix3fv) \
    X(UniformMatrix4fv) \
    X(UnmapBuffer) \
    X(UseProgram) \
    X(ValidateProgram) \
    X(VertexAttrib4f) \
    X(VertexAttribPointer) \
    X(Viewport)
// clang-format on

// Extension functions that only some devices have: (name without "gl", pointer type).
// clang-format off
#define KM_GL_EXTENSION_FUNCTIONS(X) \
    X(MapBufferOES, PFNGLMAPBUFFEROESPROC) \
    X(UnmapBufferOES, PFNGLUNMAPBUFFEROESPROC) \
    X(DiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC) \
    X(ResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC) \
    X(RenderbufferStorageMultisampleAPPLE, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC) \
    X(RenderbufferStorageMultisampleEXT, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC) \
    X(BindVertexArrayOES, PFNGLBINDVERTEXARRAYOESPROC) \
    X(GenVertexArraysOES, PFNGLGENVERTEXARRAYSOESPROC) \
    X(DeleteVertexArraysOES, PFNGLDELETEVERTEXARRAYSOESPROC) \
    X(ColorMaskiEXT, PFNGLCOLORMASKIEXTPROC)
// clang-format on

struct GlApi {
#define KM_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    KM_GL_CORE_FUNCTIONS(KM_GL_MEMBER)
#undef KM_GL_MEMBER
#define KM_GL_EXT_MEMBER(name, type) type name = nullptr;
    KM_GL_EXTENSION_FUNCTIONS(KM_GL_EXT_MEMBER)
#undef KM_GL_EXT_MEMBER
};

// The process-wide table. Core entries are filled at first use; the extension entries are
// looked up by `loadGlExtensionFunctions`, which the driver calls once a context is current.
GlApi& glApi();

// Looks the extension functions up (null when absent). Needs a current context.
void loadGlExtensionFunctions();

// Restores every core entry to the library's function (undoing a test's wrapping) and
// clears the extension entries until the next `loadGlExtensionFunctions`.
void resetGlApi();
