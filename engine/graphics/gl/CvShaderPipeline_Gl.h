// The OpenGL ES shader pipeline: the vertex layout only (the renderable object applies the
// program, blending and colour mask at draw time).
#pragma once

#include "engine/graphics/CvShaderPipeline.h"

class CvShaderPipeline_Gl : public CvShaderPipeline {
public:
    CvShaderPipeline_Gl() = default;
    ~CvShaderPipeline_Gl() override = default;

    void build() override { }
};
