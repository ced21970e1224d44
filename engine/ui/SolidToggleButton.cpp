/*
 * Builds a toggle whose state shows in the opacity of one coloured box: both captions get the same
 * text and colour, the on alpha is 1 and the off alpha is the caller's. The constructor sets size
 * and captions first and lays the labels out last; addHelpButton later gives up part of the width
 * to a child button.
 */
#include "engine/ui/SolidToggleButton.h"

#include "engine/text/TextField.h"
#include "engine/ui/SolidButton.h"

#include <algorithm>

SolidToggleButton::SolidToggleButton(const std::string& text, std::int32_t alignment, std::int32_t colour,
    float toggleWidth, float toggleHeight, float alpha)
{
    className = "SolidToggleButton";
    clickSound = clickSoundName;
    sizeFromBackground = false;
    // An attached "?" button gets its touches before the toggle.
    childrenFirst = true;
    setLabelOffsetX(captionOffsetX);
    setLabelOffsetY(captionOffsetY);
    width = toggleWidth;
    height = toggleHeight;
    requestLayout();
    for (const std::int32_t id : { onLabelId, offLabelId })
        setChildText(id, text, captionStyle, 0.0f, -1);
    setLabelAlignment(alignment);
    // Left and right captions replace the offset set above; any other alignment keeps
    // captionOffsetX.
    if (alignment == AlignCode::right)
        setLabelOffsetX(rightCaptionOffsetX);
    else if (alignment == AlignCode::left)
        setLabelOffsetX(leftCaptionOffsetX);
    setChildColorAlpha(backgroundId, colour, alpha, toggleWidth, toggleHeight);
    for (TextField* label : { getOnLabel(), getOffLabel() })
        if (label != nullptr)
            label->setColor(captionColor, -1.0f);
    onAlpha = 1.0f;
    offAlpha = alpha;
    setAlpha(alpha);
    layoutLabels();
}

SolidToggleButton::~SolidToggleButton() = default;

SolidButton* SolidToggleButton::addHelpButton(float helpWidth, float helpHeight)
{
    const float w = helpWidth < 0.0f ? height : helpWidth;
    const float h = helpHeight < 0.0f ? height : helpHeight;
    auto* help = new SolidButton(helpCaption, helpColor, w, h, helpAlpha);
    help->buttonId = buttonId;
    // Taken before the width shrinks: a toggle 200 by 40 with helpWidth -1 puts a 40 wide button
    // at x 160 and becomes 160 wide itself.
    const float helpX = width - w;
    help->setPosition2D(helpX, 0.0f);
    addChild(help);
    // A toggle narrower than its help button stops at no width.
    width = std::max(helpX, 0.0f);
    requestLayout();
    return help;
}
