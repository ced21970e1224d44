#include "engine/text/TextField.h"

namespace {

// The text without its markup: every "[...]" tag is dropped.
std::string withoutMarkup(const std::string& source)
{
    std::string out;
    bool inTag = false;
    for (char c : source) {
        if (c == '[')
            inTag = true;
        else if (c == ']' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

} // namespace

TextField::TextField()
{
    className = "TextField";
}

TextField::~TextField() = default;

void TextField::enableRichText()
{
    if (richText_)
        return;
    richText_ = true;
    shown_ = withoutMarkup(source_);
}

void TextField::setText(const std::string& text)
{
    source_ = text;
    shown_ = richText_ ? withoutMarkup(text) : text;
}
