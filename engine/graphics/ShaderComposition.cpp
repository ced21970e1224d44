// Preamble, snippet registry and part assembly of shader variants.
#include "engine/graphics/ShaderComposition.h"

#include "engine/graphics/ShaderSource.h"

#include <map>

namespace {

constexpr int maxNumberOfBones = 68;

std::map<int, std::string>& snippets()
{
    static std::map<int, std::string> registry;
    return registry;
}

} // namespace

std::string shaderPreamble(const ShaderPreambleOptions& options)
{
    std::string text = "#define ENGINE_VERSION 300\n";
    text += options.metal ? "#define METAL 1\n" : "#define OPENGL 1\n";
    if (options.alphaTexturesUseAlpha) {
        text += "#define SAMPLE_ALPHA_TEX_WITH_A 1\n#define ALPHA_TEXTURE_COMPONENT a\n";
    } else {
        text += "#define ALPHA_TEXTURE_COMPONENT r\n";
    }
    if (options.singlePassCascadesWithViewports) {
        text += "#define SUPPORTS_CCSM_WITH_MULTIPLE_VIEWPORTS 1\n";
    }
    text += "#define MAX_NUMBER_OF_BONES " + std::to_string(maxNumberOfBones);
    return text;
}

void composeShaderSource(
    std::string_view name, const ShaderKey& key, const ShaderPreambleOptions& options, ShaderComposition& out)
{
    // The texts must be in place before the views on them are taken. The views refer to the
    // strings inside this very object, so a copied ShaderComposition still points at the
    // original's strings, and composing into the same object again invalidates views handed out
    // earlier.
    out.preamble = shaderPreamble(options);
    out.keyLines = shaderKeyDefineText(key);
    out.parts.clear();
    out.parts.emplace_back(out.preamble);
    out.parts.emplace_back(out.keyLines);
    if (const std::string* snippet = shaderSnippetFor(key)) {
        out.parts.emplace_back(*snippet);
    }
    for (const ShaderSourcePart& part : shaderSourceParts(name)) {
        out.parts.push_back(part.text());
    }
}

void registerShaderSnippet(int fieldIndex, std::string text)
{
    snippets()[fieldIndex] = std::move(text);
}

const std::string* shaderSnippetFor(const ShaderKey& key)
{
    // The map iterates in ascending index order, so with snippets at 3 and 7 and both fields set,
    // 3 wins. The returned pointer survives the registration of other indices, but not
    // resetShaderSnippetsForTests. A negative index never matches, because shaderKeyField gives 0
    // for it.
    for (const auto& [index, text] : snippets()) {
        if (shaderKeyField(key, index) != 0) {
            return &text;
        }
    }
    return nullptr;
}

void resetShaderSnippetsForTests()
{
    snippets().clear();
}
