// Test support: shader sources served from memory to the shader cache, and compiled Metal
// shaders made from them.
#pragma once

#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/metal/CvShader_Mtl.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Feeds the shader cache for as long as an instance lives. The installed reader captures this
// object, so keep it alive while shaders may still read their sources.
class MetalShaderSources {
public:
    MetalShaderSources()
    {
        // The name counter starts again with each instance, so without emptying the caches an
        // earlier "Source1.vsh" could answer for a new one.
        resetShaderSourceCachesForTests();
        setShaderFileReader([this](const std::string& fileName) -> std::optional<std::string> {
            // An unknown name gives nullopt, which differs from a file that exists but is empty.
            auto it = sources_.find(fileName);
            return it == sources_.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }
    ~MetalShaderSources() { resetShaderSourceCachesForTests(); }
    // Copying is barred because the reader holds this object's address: sources added to a copy
    // would go into a map that the reader never looks at.
    MetalShaderSources(const MetalShaderSources&) = delete;
    MetalShaderSources& operator=(const MetalShaderSources&) = delete;

    // A compiled shader of the source under a fresh name.
    std::unique_ptr<CvShader_Mtl> compiled(const std::string& source, const ShaderKey& key = {})
    {
        // The first call gives "Source1" and stores "Source1.vsh". The source has to be in the map
        // before compile() runs, and the new name keeps an earlier source from being found
        // instead.
        const std::string name = "Source" + std::to_string(++count_);
        sources_[name + ".vsh"] = source;
        auto shader = std::make_unique<CvShader_Mtl>(name, key);
        shader->compile();
        return shader;
    }

private:
    std::map<std::string, std::string> sources_;
    // Incremented before use and never lowered, so no name repeats within one instance.
    int count_ = 0;
};

// A program with float or short positions and texture coordinates, one colour output.
inline const char* texturedQuadSource = "struct VertexIn {\n"
                                        "    float3 position;\n"
                                        "    float2 textureCoordDiffuse;\n"
                                        "};\n"
                                        "struct Interpolated {\n"
                                        "    float4 fragPosition;\n"
                                        "    float2 uv;\n"
                                        "};\n"
                                        "struct FragmentOut {\n"
                                        "    lowfloat4 colorData [[color0]];\n"
                                        "};\n"
                                        "Interpolated vertexFunction(VertexIn vin)\n"
                                        "{\n"
                                        "    interpolated.fragPosition = float4(vin.position, 1.0);\n"
                                        "}\n"
                                        "FragmentOut fragmentFunction(Interpolated input, float4 globalColor,\n"
                                        "    texture2d textureDiffuse)\n"
                                        "{\n"
                                        "    fout.colorData = globalColor;\n"
                                        "}\n";
