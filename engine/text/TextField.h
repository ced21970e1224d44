// TextField: a text shown by the UI, with its source text held apart from the shown text once
// rich text (markup) is switched on.
#pragma once

#include "engine/display/DisplayObject.h"

#include <string>

// Until fonts are drawn the field holds its texts only.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    // Switches markup processing on (once).
    void enableRichText();
    bool isRichText() const { return richText_; }
    void setText(const std::string& text);
    // The shown text (markup removed when rich text is on).
    const std::string& getText() const { return shown_; }
    const std::string& getSourceText() const { return source_; }
    std::string fontName;
    float fontSize = 0.0f;
    std::int32_t textColor = -1;

private:
    bool richText_ = false;
    std::string source_;
    std::string shown_;
};
