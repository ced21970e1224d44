// ParticleTextField: the text field that effects and layouts measure through two size getters.
//
// It draws like any text field (its glyph quads come from the shared quad index buffer of the
// particle systems when that buffer is installed); what it adds is the measured size in the
// form the UI layouts read it: the height, scaled on request, and the width, which counts as
// 0 while the field measures no height (an empty or fontless field takes no room).
#pragma once

#include "engine/text/TextField.h"

#include <cstdint>
#include <string>

class ParticleTextField : public TextField {
public:
    explicit ParticleTextField(const std::string& name = "", std::int32_t size = 0);

    // The measured text height, times `scaleY` when `scaled` is set.
    float getMeasuredTextHeight(bool scaled);
    // 0 when the measured text height is 0, else the measured text width times `scaleX`.
    float getMeasuredTextWidth();
};
