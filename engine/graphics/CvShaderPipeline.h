// The shader pipeline in the part the release lists need: a back-end object owned by a
// shader and deleted through the graphics front object.
#pragma once

// The pipeline classes of each back-end derive from it.
class CvShaderPipeline {
public:
    virtual ~CvShaderPipeline() = default;
    CvShaderPipeline(const CvShaderPipeline&) = delete;
    CvShaderPipeline& operator=(const CvShaderPipeline&) = delete;

protected:
    CvShaderPipeline() = default;
};
