// CvShader_Gl: the OpenGL ES program of a shader variant: GLSL version choice, translation,
// stage compilation and linking with logged failures, the fallback program, reflection into
// the shader's tables, sampler units and uniform-block bindings.
#pragma once

#include "engine/graphics/CvShader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CvShader_Gl : public CvShader {
public:
    // Chooses the GLSL version (300 on an OpenGL ES 3 context; on OpenGL ES 2, 300 only for
    // the deferred and framebuffer-fetch programs, else 200).
    CvShader_Gl(std::string name, const ShaderKey& key);
    ~CvShader_Gl() override;

    void warmUp() override;
    // Builds the program; on failure retries once as "FL_PBR" with only the skip-transform
    // and local-to-world bits of the key, and when that fails too calls the halt handler.
    void compile() override;
    void releaseGpuObjects() override;

    // Makes the program current (through the driver's cache).
    void useProgram();
    // Prepares the current program for a draw through `pipeline`: gives the sampler
    // uniforms their texture units once per program life, then has the driver set the
    // built-in uniforms. The program must be current.
    void bind(const CvShaderPipeline* pipeline = nullptr);
    // Binds a uniform block of the program to a binding point when it changed.
    void setBlockBinding(int blockIndex, int binding);

    // Steps of `compile`, public for tests.
    void translateToGlsl();
    void linkProgram();
    void reflectUniforms();
    void reflectAttributes();

    int glslVersion() const { return glslVersion_; }
    const std::string& glslText() const { return glslText_; }
    std::uint32_t program() const { return program_; }
    bool fallbackUsed() const { return fallbackUsed_; }
    std::int32_t samplerLocation(int slot) const;
    const std::vector<std::int32_t>& uniformBlockBindings() const { return blockBindings_; }
    // The attachments the program only reads through framebuffer fetch (bit per attachment).
    std::uint8_t fetchOnlyColorSlots() const { return fetchOnlyColorSlots_; }

private:
    // Compiles one stage behind its header; 0 on failure (logged with the numbered source).
    std::uint32_t compileGlslStage(std::uint32_t stage, const std::string& text);
    void logGlslCompileError(std::uint32_t shader, std::uint32_t stage, std::string_view header, std::string_view text);
    void deleteStageObjects();
    // The two dummy draws of the warm-up (float positions, then 16-bit positions).
    void warmUpDraws();

    std::string glslText_;
    std::uint8_t fetchOnlyColorSlots_ = 0;
    std::array<std::int32_t, samplerSlotCount> samplerLocations_ {};
    std::vector<std::int32_t> blockBindings_;
    std::uint32_t program_ = 0;
    std::uint32_t vertexShader_ = 0;
    std::uint32_t fragmentShader_ = 0;
    int glslVersion_ = 200;
    bool fallbackUsed_ = false;
    bool samplersSet_ = false;
};

// The GLSL version a shader of this name and key gets on a context of `apiVersion`.
int glslVersionFor(std::string_view name, const ShaderKey& key, int apiVersion);

// The stage header compiled in front of the GLSL text.
std::string glslStageHeader(int glslVersion, bool vertexStage);

// The source lines as the compile-error dump prints them ("/*N*/ line"), numbered over all
// strings in order; a line ends at LF, CR or CR LF, and a final line end adds no empty line.
std::vector<std::string> numberedSourceLines(std::span<const std::string_view> strings);

// Called when even the fallback program cannot be built (the application stops for good).
// The default logs the failure and leaves the shader uncompiled.
void setShaderHaltHandler(std::function<void()> handler);

// Installs the OpenGL ES shader constructor in the OpenGL ES factory and the shader access
// of the uniform buffers. The unit's start-up object calls it; calling it again is harmless.
void registerGlShaderModule();
