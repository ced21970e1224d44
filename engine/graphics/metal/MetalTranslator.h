// The Metal shading language writer: turns a parsed shader source into Metal text (preamble,
// macro text, structs and the two stage functions with their argument annotations).
#pragma once

#include "engine/graphics/ShaderParser.h"

#include <string>

struct MetalTranslationOptions {
    // The cascaded-shadow variant on a device with viewport arrays: "Interpolated" carries the
    // viewport index and the vertex function takes the instance id.
    bool viewportKey = false;
    // The deferred-lighting pass runs on a device with raster order groups.
    bool rasterOrder = false;
};

// The Metal text of `model` (whose absent "FragmentOut" struct is created empty). A parameter
// that produces no text writes no separator either.
std::string translateShaderToMetal(ShaderSourceModel& model, const MetalTranslationOptions& options);

// The fixed start of every Metal text.
const std::string& metalPreamble();
