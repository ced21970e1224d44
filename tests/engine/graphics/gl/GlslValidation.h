// Test support: validation of translated GLSL stages with glslangValidator.
#pragma once

#include <string>

// Runs glslangValidator on one stage of a translated text (with the stage header the program
// compiles it behind). Returns an empty string on success, else the validator's output with
// `label` (or a message that the validator is missing).
std::string validateGlslStage(const std::string& glsl, int glslVersion, bool vertexStage, const std::string& label);
