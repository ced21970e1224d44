// Test support: validation of translated GLSL stages with glslangValidator.
#pragma once

#include <string>

class CvShaderPipeline;

// Runs glslangValidator on one stage of a translated text (with the stage header the program
// compiles it behind). Returns an empty string on success, else the validator's output with
// `label` (or a message that the validator is missing).
std::string validateGlslStage(const std::string& glsl, int glslVersion, bool vertexStage, const std::string& label);

// The pipeline's program translates, passes glslangValidator in both stages (unless it needs
// framebuffer fetch, which the validator lacks) and links without falling back (gtest
// expectations labelled with `name`).
void expectProgramBuilds(CvShaderPipeline* pipeline, const char* name);
