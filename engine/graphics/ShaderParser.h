// The parser of the shader source language: records structs, the two stage functions and
// the function-like macro lines of a preprocessed source; function bodies stay text.
#pragma once

#include "engine/graphics/ShaderPreprocessor.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// A struct member or a stage-function parameter.
struct ShaderMember {
    std::string type;
    std::string name;
    // 0-3 for a colour attribute "[[color0]]" to "[[color3]]", else -1.
    int colorIndex = -1;
    // The array size of a struct member (0: not an array). Parameters keep their count in
    // `ShaderFunction::parameterArrayCounts`.
    int arraySize = 0;
};

// "vertexFunction" or "fragmentFunction".
struct ShaderFunction {
    std::string returnType;
    std::vector<ShaderMember> parameters;
    // One per parameter, 0 when not an array.
    std::vector<int> parameterArrayCounts;
    std::string body;
};

// What the translators read of a parsed source.
struct ShaderSourceModel {
    // Ordered by name (byte order).
    std::map<std::string, std::vector<ShaderMember>, std::less<>> structs;
    // Ordered by name, so "fragmentFunction" comes before "vertexFunction".
    std::map<std::string, ShaderFunction, std::less<>> functions;
    // The type recorded for colour outputs 0-3 (empty when none).
    std::array<std::string, 4> colorOutputTypes;
    // Every function-like "#define" line met outside the stage functions, one per line.
    std::string topLevelMacroText;

    void clear();
    // The members of a struct; an absent struct reads as empty (and is created, as the
    // translators expect of "Interpolated", "VertexIn" and "FragmentOut").
    std::vector<ShaderMember>& structMembers(std::string_view name);
};

inline constexpr std::string_view vertexFunctionName = "vertexFunction";
inline constexpr std::string_view fragmentFunctionName = "fragmentFunction";

// Reads the token stream to its end and fills `model` (which is cleared first). A source
// that does not follow the language's forms gives a partial model, never a failure.
void parseShaderSource(ShaderPreprocessor& tokens, ShaderSourceModel& model);
