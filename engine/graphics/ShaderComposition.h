// The assembly of one shader variant's text: preamble, key defines, snippet and source parts,
// and the registry of custom source snippets.
#pragma once

#include "engine/graphics/ShaderKey.h"

#include <string>
#include <string_view>
#include <vector>

// What the preamble depends on (the back-end and the driver's abilities).
struct ShaderPreambleOptions {
    // `graphicsApiKind` is Metal.
    bool metal = false;
    // The driver's `alphaTexturesUseAlpha`.
    bool alphaTexturesUseAlpha = false;
    // The driver's `allowSinglePassCascades` and `supportsViewportArrays` both set.
    bool singlePassCascadesWithViewports = false;
};

// The assembled parts of one variant. The generated texts live here; the other parts point
// into the process-wide source caches and the snippet registry.
struct ShaderComposition {
    std::string preamble;
    std::string keyLines;
    std::vector<std::string_view> parts;
};

// The preamble: ENGINE_VERSION, METAL or OPENGL, the alpha-texture component, the
// single-pass cascade switch and MAX_NUMBER_OF_BONES (the last line has no line feed).
std::string shaderPreamble(const ShaderPreambleOptions& options);

// Assembles [preamble, key lines, at most one snippet, the program's source parts].
void composeShaderSource(
    std::string_view name, const ShaderKey& key, const ShaderPreambleOptions& options, ShaderComposition& out);

// Stores a snippet under a key-field index, replacing an earlier one of the same index. A
// variant uses the snippet of the lowest index whose key field (`shaderKeyField`) is not 0.
void registerShaderSnippet(int fieldIndex, std::string text);
// The snippet a key selects, or null.
const std::string* shaderSnippetFor(const ShaderKey& key);
// Forgets every snippet. For tests.
void resetShaderSnippetsForTests();
