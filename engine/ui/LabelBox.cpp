/*
 * Builds a box from a background, a label and an icon, and places them by the measured text. Text
 * and padding changes end in updateLayout, which settles the size of the box first and then the
 * positions of label and icon. The public layout fields are plain values, so writing one has no
 * effect until updateLayout runs again. The children are looked up by id at each use rather than
 * held in members.
 */
#include "engine/ui/LabelBox.h"

#include "engine/core/StringUtils.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"

#include <algorithm>
#include <cstdarg>

// A virtual call inside a constructor reaches this class's own version, so an override of
// initialize in a derived class does not run from here.
LabelBox::LabelBox()
{
    initialize();
}

LabelBox::~LabelBox() = default;

void LabelBox::initialize()
{
    className = "LabelBox";
    addChildWithId(LabelBoxChild::background, new Sprite());
    auto* field
        = new TextField(FontSlots::instance().getFontSlotName(0), labelFontSize, labelGridRows, labelGridColumns);
    field->setWordWrap(true);
    field->setWidth(labelWidth);
    addChildWithId(LabelBoxChild::label, field);
    addChildWithId(LabelBoxChild::icon, new Sprite());
}

// Null when the child is missing or is not a TextField, so callers test the result before use.
TextField* LabelBox::label() const
{
    return dynamic_cast<TextField*>(getChildById(LabelBoxChild::label));
}

Sprite* LabelBox::background() const
{
    return dynamic_cast<Sprite*>(getChildById(LabelBoxChild::background));
}

Sprite* LabelBox::icon() const
{
    return dynamic_cast<Sprite*>(getChildById(LabelBoxChild::icon));
}

std::string LabelBox::getLabelText() const
{
    const TextField* field = label();
    if (field == nullptr)
        return {};
    return field->isRichText() ? field->getMarkupText() : field->getText();
}

void LabelBox::setText(const std::string& value)
{
    if (TextField* field = label(); field != nullptr)
        field->assignText(value);
    updateLayout();
}

void LabelBox::setTextFormat(const char* format, ...)
{
    if (format == nullptr) {
        logMessage("LabelBox::setTextFormat - no format given");
        return;
    }
    std::va_list args;
    va_start(args, format);
    const std::string text = formatStringLimitedV(formatBufferBytes - 1, format, args);
    va_end(args);
    if (TextField* field = label(); field != nullptr)
        field->assignText(text);
    updateLayout();
}

void LabelBox::setPadding(float a, float b, float c, float d)
{
    UIWidget::setPadding(a, b, c, d);
    // The case with the fewest values is tested first, as its condition also satisfies the next
    // one. (4, -1, -1, -1) gives 4 on all sides; (4, 8, -1, -1) gives 4 left and right, 8 top and
    // bottom.
    if (b < 0.0f && c < 0.0f && d < 0.0f) {
        paddingTop = paddingBottom = paddingLeft = paddingRight = a;
    } else if (c < 0.0f && d < 0.0f) {
        paddingLeft = paddingRight = a;
        paddingTop = paddingBottom = b;
    } else {
        paddingTop = a;
        paddingRight = b;
        paddingBottom = c;
        paddingLeft = d;
    }
    updateLayout();
}

// Returns the label's lower edge, with y growing upwards. At the top, a box 40 high with padding 5
// and text 20 high at scale 1 gives 40 - 5 - 20 = 15. Codes other than top and centre, the default
// 1 included, mean the bottom.
float LabelBox::labelY(TextField& field, float boxHeight) const
{
    const float th = field.getTextHeight(false);
    if (labelVAlign == alignTop)
        return boxHeight - paddingTop - th * field.scaleY;
    if (labelVAlign == alignCentre)
        return (boxHeight - th * field.scaleY) / 2.0f;
    return paddingBottom - field.lineSpacing;
}

void LabelBox::updateLayout()
{
    TextField* field = label();
    Sprite* back = background();
    Sprite* mark = icon();
    if (field == nullptr || back == nullptr || mark == nullptr) {
        logMessage("LabelBox::updateLayout - a part of the box is missing; nothing placed");
        return;
    }
    const float iw = mark->width * mark->scaleX;
    // An icon without width takes no gap either, so a label without a picture is not pushed aside.
    const float gap = mark->width > 0.0f ? iconGap : 0.0f;
    const float tw = field->getTextWidth(false);
    const float th = field->getTextHeight(false);
    const float ls = field->lineSpacing;
    if (autoSize) {
        float measured = tw;
        // Word-wrapped text of two or more lines counts with the field's set width instead of its
        // measured width, unless forceTextWidth is on. With default padding, a measured width of
        // 60 and an icon 16 wide, the background becomes 5 + 60 + 5 + 5 + 16 = 91 wide, or
        // minWidth if that is larger.
        if (!forceTextWidth && field->wordWrap && field->layout().lines.size() >= 2)
            measured = field->width;
        back->setWidth(std::max(gap + measured + paddingLeft + paddingRight + iw, minWidth));
        back->setHeight(std::max(th + paddingTop + paddingBottom - ls, minHeight));
    } else if (fitLabelToBox) {
        field->setWidth(back->width - paddingLeft - paddingRight - iw - gap);
    }
    // The box takes over the background's size before anything is placed, because the centre and
    // right cases read width and the final fit reads height.
    setWidth(back->width);
    setHeight(back->height);
    float ly = labelY(*field, back->height);
    const float shownHeight = th * field->scaleY;
    // With the text's lower edge at 10, a shown height of 20 and an icon 16 high, a centred icon
    // sits at 12; otherwise the top edges meet and it sits at 14.
    const float iy = iconVAlign == alignCentre ? ly + (shownHeight - mark->height * mark->scaleY) / 2.0f
                                               : ly + shownHeight - mark->height * mark->scaleY;
    const float lw = field->width * field->scaleX;
    float lx = 0.0f;
    float ix = 0.0f;
    if (field->alignment == alignCentre) {
        lx = (width - lw) / 2.0f;
        // The icon is placed beside the measured text, not beside the wider field. With the middle
        // at 50, text 40 wide, gap 5 and an icon 16 wide, it starts at 50 - 20 - 5 - 16 = 9 on the
        // left or at 75 on the right.
        const float c = lx + lw / 2.0f;
        ix = iconSide == sideLeft ? c - tw / 2.0f - gap - iw : c + tw / 2.0f + gap;
    } else if (field->alignment == alignRight) {
        if (iconSide == sideLeft) {
            lx = width - lw - paddingRight;
            ix = lx + lw - tw - gap - iw;
        } else {
            ix = width - iw - paddingRight;
            lx = ix - lw - gap;
        }
    } else if (iconSide == sideLeft) {
        ix = paddingLeft;
        lx = paddingLeft + iw + gap;
    } else {
        lx = paddingLeft;
        ix = paddingLeft + tw + gap;
    }
    field->setPosition(lx + labelOffsetX, ly + labelOffsetY, field->z);
    mark->setPosition(ix + iconOffsetX, iy + iconOffsetY, mark->z);
    if (fitTextToBox) {
        // Fitting can change the text's height, so the label's y is worked out again from the new
        // measure. Its x and the icon stay where they were put.
        field->fitToBox(field->width, height - paddingTop - paddingBottom, 1.0f);
        ly = labelY(*field, back->height);
        field->setPosition(field->x, ly + labelOffsetY, field->z);
    }
}
