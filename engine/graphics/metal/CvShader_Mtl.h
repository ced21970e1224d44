// CvShader_Mtl: the Metal shader of a variant: its Metal text, the library built from it, the
// two stage functions, and the reflection tables filled from the parsed source.
#pragma once

#include "engine/graphics/CvShader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mtl {
struct Function;
}

class CvShader_Mtl : public CvShader {
public:
    CvShader_Mtl(std::string name, const ShaderKey& key);
    ~CvShader_Mtl() override;

    // Compiles under the graphics lock without drawing.
    void warmUp() override;
    // Composes, translates and builds the library; a library that cannot be built is logged
    // and leaves the shader uncompiled (for good: its draws are refused).
    void compile() override;
    // Drops the two functions only; pipelines, linkers and the compiled flag stay.
    void releaseGpuObjects() override;

    // The Metal text of the composed source (`composeSource` first).
    std::string translateToMetal();
    // Attributes from "VertexIn"; blocks, linkers and sampler slots from the stage
    // functions' parameters, numbered per function as the Metal compiler numbers them.
    void reflect();

    const mtl::Function* vertexFunction() const { return vertexFunction_.get(); }
    const mtl::Function* fragmentFunction() const { return fragmentFunction_.get(); }
    const std::shared_ptr<mtl::Function>& vertexFunctionHandle() const { return vertexFunction_; }
    const std::shared_ptr<mtl::Function>& fragmentFunctionHandle() const { return fragmentFunction_; }
    const std::string& metalText() const { return metalText_; }
    bool buildFailed() const { return buildFailed_; }

private:
    std::shared_ptr<mtl::Function> vertexFunction_;
    std::shared_ptr<mtl::Function> fragmentFunction_;
    std::string metalText_;
    bool buildFailed_ = false;
};

// The uniform type code of a Metal type name: float 0, float2 2, float3 3, float4 4,
// float3x3 7, float4x4 8, anything else 11.
int metalUniformTypeOf(std::string_view type);

// Whether the graphics front object runs a deferred-lighting pass (the passes install the
// answer; without one there is none). Raster order groups are written only then.
void setMetalDeferredPassQuery(std::function<bool()> query);
