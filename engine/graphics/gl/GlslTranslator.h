// The translation of a parsed shader source into one GLSL ES text for both stages.
//
// The text holds a block of macros that absorbs the differences between GLSL ES 3.00 and
// 1.00 (the engine's versions 300 and 200), the function-like macros of the source, the
// varyings, and one "#ifdef VERTEX_SHADER" and one "#ifdef FRAGMENT_SHADER" section with
// the stage's inputs, uniforms and a main() around the stage function's body. The compile
// step puts a stage header ("#version 300 es" and the stage define) in front of it.
//
// A final rewrite pass turns the stage structs' member accesses ("vin.", "interpolated.",
// "fout.", and with version 200 the flattened block prefixes) into plain names and
// redirects the constructors of the half, unsigned and small types to float-based macros.
// It matches only at the start of an identifier, so "cavin.x" or "myhalf4(" stay untouched.
#pragma once

#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderParser.h"

#include <string>
#include <string_view>

// What the translation depends on besides the parsed source.
struct GlslTranslationOptions {
    // 300 (GLSL ES 3.00) or 200 (GLSL ES 1.00).
    int glslVersion = 300;
    // `graphicsApiVersion`: 30 and above declares real std140 uniform blocks.
    int apiVersion = 30;
    ShaderKey key;
    std::string name;
    // The driver's `supportsShadowSamplers` and the `capShaderTextureLod` flag.
    bool supportsShadowSamplers = false;
    bool shaderTextureLod = false;
};

// The GLSL text of a parsed source (the model's absent stage structs are created empty).
std::string translateShaderToGlsl(ShaderSourceModel& model, const GlslTranslationOptions& options);

// The colour attachments (bit n for attachment n) that the fragment function reads through
// framebuffer fetch but never writes. Their contents must survive the draw untouched.
std::uint8_t fetchOnlyColorSlots(ShaderSourceModel& model);

// The in-place rewrite pass over a generated text. `blocksFlattened` (the uniform blocks were
// written as separate uniforms, below API version 30) also removes the block prefixes; the
// two-argument form takes it from the version (flattened exactly for version 200).
void rewriteGlslText(std::string& text, int glslVersion);
void rewriteGlslText(std::string& text, int glslVersion, bool blocksFlattened);
