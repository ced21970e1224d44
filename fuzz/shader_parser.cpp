// Fuzzes the shader source parser (and the GLSL translation of what it records).
#include "engine/graphics/ShaderParser.h"
#include "engine/graphics/gl/GlslTranslator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Preprocesses the input behind two fixed blocks of defines, parses it into a model and translates
// that model to GLSL, with warnings dropped and the text unused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ShaderPreprocessor pre;
    pre.setWarningSink([](const std::string&) {});
    pre.reset({ "#define OPENGL 1\n#define MAX_NUMBER_OF_BONES 68", "\n#define SHADER_VERSION 10\n", input });
    ShaderSourceModel model;
    parseShaderSource(pre, model);

    GlslTranslationOptions options;
    // The input length picks the dialect: 12 bytes give 300 with API 30, 13 bytes give 200 with
    // API 20.
    options.glslVersion = size % 2 == 0 ? 300 : 200;
    options.apiVersion = options.glslVersion == 300 ? 30 : 20;
    const std::string text = translateShaderToGlsl(model, options);
    (void)text;
    return 0;
}
