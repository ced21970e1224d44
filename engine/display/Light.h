// Light: a scene light in the part the key building and the draws read - its id, kind and
// shadow flags, registered in the process-wide light table while it lives.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/graphics/LightTable.h"

// The scene graph gives lights their position, colour and shadow set-up; here a light only
// answers what the shader keys need. An id outside 1-31999 is logged and the light stays out
// of the table.
class Light : public DisplayObject {
public:
    Light(std::int32_t id, std::int32_t kind, bool reverseDiffuse, bool castsShadows);
    ~Light() override;

    const LightEntry& entry() const { return entry_; }
    // The records the pixel-light uniforms copy.
    void setRecords(const std::array<float, 9>& colors, const std::array<float, 16>& params);

private:
    LightEntry entry_;
};
